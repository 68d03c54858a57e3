#!/usr/bin/env python3
"""Runs the native kit and the Java kit on the same corpus and compares them.

The corpus is what the kit's own tests fed the native kit: each run of the kit
under STRIX_KIT_CORPUS records its command line and the files around it (see
kit/corpus_capture.cpp), and the fuzz seeds add their INIs and images. Every
case is laid out twice, once per kit, and run; the exit codes, standard output
and standard error (paths made alike) and every file left behind must agree
byte for byte, except where a listed difference is expected.

  parity.py CORPUS --native KIT --jar strix-kit.jar --dist DIST [--seeds DIR...]
"""
import argparse
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

RUN_SECONDS = 120

# A small INI that builds on any base: the images of the fuzz seeds are
# tried as bases with it, and shown.
SEED_INI = "[launcher]\nmainClass = org.kestrel.Main\nappName = Seed\n[splash]\n"


def add_case(corpus, files, args, cwd="@0"):
    """Writes a case of files {placeholder path: bytes} and args to the corpus."""
    lines = ["folder\t@0", "cwd\t" + cwd]
    for where, data in sorted(files.items()):
        blob = hashlib.sha1(data).hexdigest()[:16]
        (corpus / "blobs" / blob).write_bytes(data)
        lines.append(f"file\t{where}\t{blob}\t644")
    lines += ["arg\t" + a for a in args]
    text = "\n".join(lines) + "\n"
    name = "seed-" + hashlib.sha1(text.encode()).hexdigest()[:16]
    (corpus / "cases" / name).write_text(text)


def add_seeds(corpus, ini_seeds, images):
    for seed in sorted(ini_seeds.glob("*")) if ini_seeds else []:
        add_case(corpus, {"@0/seed.ini": seed.read_bytes()},
                 ["build", "@0/seed.ini", "-o", "@0/out.exe"])
    for image in sorted(images.glob("*")) if images else []:
        data = image.read_bytes()
        add_case(corpus, {"@0/base.exe": data}, ["show", "@0/base.exe"])
        add_case(corpus, {"@0/base.exe": data, "@0/seed.ini": SEED_INI.encode()},
                 ["build", "@0/seed.ini", "-o", "@0/out.exe", "--base", "@0/base.exe"])


def read_case(path):
    case = {"folders": [], "cwd": "-", "entries": [], "args": []}
    for line in path.read_text().splitlines():
        kind, _, rest = line.partition("\t")
        fields = rest.split("\t")
        if kind == "folder":
            case["folders"].append(fields[0])
        elif kind == "cwd":
            case["cwd"] = fields[0]
        elif kind == "arg":
            case["args"].append(rest)
        else:
            case["entries"].append((kind, fields))
    return case


def resolve(text, root, dist):
    """A placeholder path ("@N/...", "@DIST/...") as a real one under root."""
    if text.startswith("@DIST"):
        return dist + text[len("@DIST"):]
    if text.startswith("@") and len(text) > 1 and text[1].isdigit():
        number, sep, rest = text[1:].partition("/")
        return str(root / ("f" + number)) + (sep + rest if sep else "")
    return text


def lay_out(case, corpus, root, dist):
    root.mkdir(parents=True)
    for folder in case["folders"]:
        Path(resolve(folder, root, dist)).mkdir(parents=True, exist_ok=True)
    for kind, fields in case["entries"]:
        where = Path(resolve(fields[0], root, dist))
        where.parent.mkdir(parents=True, exist_ok=True)
        if kind == "dir":
            where.mkdir(exist_ok=True)
        elif kind == "file":
            shutil.copyfile(corpus / "blobs" / fields[1], where)
            os.chmod(where, int(fields[2], 8))
        elif kind == "link":
            os.symlink(resolve(fields[1], root, dist), where)
        elif kind == "hardlink" and os.path.exists(resolve(fields[1], root, dist)):
            os.link(resolve(fields[1], root, dist), where)
    cwd = resolve(case["cwd"], root, dist) if case["cwd"] != "-" else str(root / "cwd")
    Path(cwd).mkdir(parents=True, exist_ok=True)
    return cwd


def tree(root):
    """Every entry under root: kind, mode bits that matter, and content."""
    seen = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            p = Path(dirpath) / name
            rel = str(p.relative_to(root))
            if p.is_symlink():
                seen[rel] = ("link", os.readlink(p).replace(str(root), "@ROOT"))
            elif p.is_dir():
                seen[rel] = ("dir",)
            else:
                st = p.stat()
                seen[rel] = ("file", bool(st.st_mode & 0o100), p.read_bytes())
    return seen


def run_one(kit_command, case, corpus, root, dist):
    cwd = lay_out(case, corpus, root, dist)
    args = [resolve(a, root, dist) for a in case["args"]]
    try:
        done = subprocess.run(kit_command + args, cwd=cwd, capture_output=True,
                              timeout=RUN_SECONDS, stdin=subprocess.DEVNULL)
        code, out, err = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired:
        code, out, err = "timeout", b"", b""
    alike = str(root).encode()
    return code, out.replace(alike, b"@ROOT"), err.replace(alike, b"@ROOT"), tree(root)


# Where the Java kit says on purpose what the native one does not. Each rule
# turns the native kit's text into what the Java kit says instead; a case
# that agrees only through a rule is counted under that rule's name.
USAGE = re.compile(rb"^usage: strix-kit init ", re.M)
IMPORT_USAGE = (b"strix-kit import CONFIG [-o NEW.ini] [--jar JAR] [--main-class CLASS]"
                b" [--execution ID]")
IMPORT_HELP = (b"import writes a commented INI from a Launch4j configuration, a pom.xml with the\n"
               b"       launch4j-maven-plugin, or that plugin's <plugin> or <configuration> (to NEW.ini,\n"
               b"       which must not exist, or to standard output); each setting with no equivalent\n"
               b"       is a warning, CONFIG:LINE: <element>: what happens instead\n")
MENDS = [
    # The default base is the launcher inside the kit's jar.
    ("usage names the base inside the jar", lambda t: t.replace(
        b"(default: the launcher.exe\n       beside the kit)",
        b"(default: the launcher.exe\n       inside the kit)")),
    # The temporary file has a short name of its own.
    ("short temporary name", lambda t: re.sub(rb"\.[^/ ]*\.strix-kit-[A-Za-z0-9]{6}", b"TEMP", t)),
    # Texts are counted in the bytes the launcher keeps.
    ("limits counted in bytes", lambda t: re.sub(
        rb"(\d+) characters, at most", rb"\1 bytes in Windows-1252, at most", t)),
    # The Java kit has one command more.
    ("usage names import", lambda t: t.replace(
        b"(with {in} and {out})\n",
        b"(with {in} and {out})\n       " + IMPORT_USAGE + b"\n").replace(
        b"{out} the file the command writes (none: in place)\n",
        b"{out} the file the command writes (none: in place)\n" + IMPORT_HELP)),
    # What the Java kit reads beyond the native one: PNG pictures and a bitmap per scale.
    ("PNG and per-scale pictures (Java kit only)", lambda t: re.sub(
        rb"(?m)^([^\n]*?:\d+: )([^\n]*): not a BMP file$",
        rb"\1\2: neither a BMP nor a PNG file\n\1hint: save it as a 24-bit BMP without compression, or as a PNG",
        t).replace(b"hint: save it as a 24-bit BMP without compression\n",
                   b"hint: save it as a 24-bit BMP without compression, or as a PNG\n").replace(
        b"in [splash] (bitmap, icon)", b"in [splash] (bitmap, bitmap125 ... bitmap300, icon)")),
    ("the jar's read error names the reason", None),
    ("did you mean for near-misses", None),
    ("a wrong command line says what was wrong", None),
]
TEMP_NAME = re.compile(rb"\.sk[a-z0-9]+\.tmp")


def mended(native, java, label):
    """The names of the mends that make native's text java's, or None."""
    used = []
    text = native
    for name, rule in MENDS:
        if rule is None:
            continue
        changed = rule(text)
        if changed != text:
            used.append(name)
            text = changed
    java = TEMP_NAME.sub(b"TEMP", java)
    if text == java:
        return used
    # Lines the Java kit adds: the reason of a wrong command line before the
    # usage, a "did you mean" hint, the system's reason of an unreadable jar.
    native_lines, java_lines = text.split(b"\n"), java.split(b"\n")
    i = j = 0
    while i < len(native_lines) and j < len(java_lines):
        a, b = native_lines[i], java_lines[j]
        if a == b:
            i += 1
            j += 1
        elif b.startswith(b"strix-kit: ") and USAGE.match(a):
            used.append("a wrong command line says what was wrong")
            j += 1
        elif b"hint: did you mean" in b:
            used.append("did you mean for near-misses")
            j += 1
        elif b"cannot read the jar" in a and b.startswith(a + b": "):
            used.append("the jar's read error names the reason")
            i += 1
            j += 1
        else:
            return None
    if i == len(native_lines) and j == len(java_lines):
        return used
    return None


def unsigned_part(data):
    """A signed PE file up to its certificate table, with the fields the signature sets
    (checksum, security directory) zeroed; None when it is no signed PE file."""
    if len(data) < 64 or data[:2] != b"MZ":
        return None
    pe = int.from_bytes(data[0x3C:0x40], "little")
    optional = pe + 24
    if optional + 152 > len(data) or data[pe:pe + 4] != b"PE\0\0":
        return None
    magic = int.from_bytes(data[optional:optional + 2], "little")
    security = optional + (128 if magic == 0x10B else 144)
    start = int.from_bytes(data[security:security + 4], "little")
    if not start or start > len(data):
        return None
    part = bytearray(data[:start])
    part[optional + 64:optional + 68] = bytes(4)
    part[security:security + 8] = bytes(8)
    return bytes(part)


def same_entry(x, y, signing):
    """Entries agree; a signature is made anew by each run of the tool (it holds the time),
    so after `sign` signed files agree in everything in front of it."""
    if x == y:
        return True
    if not signing or x is None or y is None or x[0] != "file" or y[0] != "file" or x[1] != y[1]:
        return False
    a, b = unsigned_part(x[2]), unsigned_part(y[2])
    return a is not None and a == b


def compare(name, native, java, signing=False):
    problems = []
    if native[0] != java[0]:
        problems.append(f"exit code: native {native[0]}, java {java[0]}")
    mends = set()
    for label, a, b in (("stdout", native[1], java[1]), ("stderr", native[2], java[2])):
        used = mended(a, b, label)
        if used is None:
            problems.append(f"{label}:\n  native: {a!r}\n  java:   {b!r}")
        else:
            mends.update(used)
    if native[3] != java[3]:
        for rel in sorted(set(native[3]) | set(java[3])):
            x, y = native[3].get(rel), java[3].get(rel)
            if not same_entry(x, y, signing):
                size = lambda e: "absent" if e is None else (
                    f"{e[0]} {len(e[2])} bytes x={e[1]}" if e[0] == "file" else str(e))
                problems.append(f"file {rel}: native {size(x)}, java {size(y)}")
    return problems, mends


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("corpus", type=Path)
    parser.add_argument("--native", required=True)
    parser.add_argument("--jar", required=True)
    parser.add_argument("--dist", required=True)
    parser.add_argument("--ini-seeds", type=Path)
    parser.add_argument("--images", type=Path)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--verbose", action="store_true", help="list the cases of each mend")
    options = parser.parse_args()
    corpus = options.corpus
    (corpus / "blobs").mkdir(parents=True, exist_ok=True)
    (corpus / "cases").mkdir(parents=True, exist_ok=True)
    add_seeds(corpus, options.ini_seeds, options.images)
    names = sorted(p.name for p in (corpus / "cases").iterdir() if not p.name.count(".part"))
    if not names:
        print("parity: the corpus is empty", file=sys.stderr)
        return 1
    dist = str(Path(options.dist).resolve())
    work = Path(tempfile.mkdtemp(prefix="strix-parity-"))
    kits = {"n": [str(Path(options.native).resolve())],
            "j": ["java", "-jar", str(Path(options.jar).resolve())]}

    def check(index_name):
        index, name = index_name
        case = read_case(corpus / "cases" / name)
        results = {}
        for kit, command in kits.items():
            results[kit] = run_one(command, case, corpus, work / kit / str(index), dist)
        problems, mends = compare(name, results["n"], results["j"],
                                 signing=case["args"][:1] == ["sign"])
        return name, case, results, problems, mends

    failures, refusals, builds, by_mend = [], 0, 0, {}
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for name, case, results, problems, mends in pool.map(check, enumerate(names)):
            for m in mends:
                by_mend.setdefault(m, []).append(f"{name}: {' '.join(case['args'])}")
            if results["n"][0] == 0:
                builds += 1
            else:
                refusals += 1
            if problems:
                failures.append((name, case, problems))
    for name, case, problems in failures:
        print(f"DIFFERENT {name}: {' '.join(case['args'])}")
        for p in problems:
            print("  " + p.replace("\n", "\n  "))
    for m, cases in sorted(by_mend.items()):
        print(f"changed by a mend ({m}): {len(cases)}")
        if options.verbose:
            for c in cases:
                print("  " + c)
    if not options.keep:
        shutil.rmtree(work, ignore_errors=True)
    mended_cases = len({c for cases in by_mend.values() for c in cases})
    print(f"kit parity: {len(names)} cases ({builds} ending 0, {refusals} refused or failing), "
          f"{mended_cases} changed only by mends, {len(failures)} different")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
