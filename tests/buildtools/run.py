#!/usr/bin/env python3
"""Builds the example consumer projects of examples/ with Maven, Ant and
Gradle, offline, against what `make java` installed, and checks what each
makes: a launcher whose jar runs, the kit's own lines when the INI is
wrong, and for Maven the filled-in properties and `skip`, for Gradle an
up-to-date second run. Prints the time of every consumer build."""

import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WORK = ROOT / "build" / "buildtools" / "consumers"
M2 = ROOT / "build" / "m2"
JAVA_LIB = ROOT / "build" / "java"
SETTINGS = ROOT / "buildtools" / "maven" / "settings.xml"
VERSION = (ROOT / "VERSION").read_text().strip()
MAIN_CLASS = "com.example.hello.Main"
APP_LINE = "Hello from the jar inside the launcher"
# A key the kit does not know, put in [launcher] after this line.
BAD_KEY = "bogusKey = 1"
AFTER = "modernJava = 1"

MAVEN = ["mvn", "-B", "-o", "-Daether.offline.protocols=file", "-s", str(SETTINGS),
         f"-Dmaven.repo.local={M2}", f"-Dstrix.version={VERSION}"]
ANT = ["ant", f"-Dstrix.lib={JAVA_LIB}"]
GRADLE = ["gradle", "--offline", "--no-daemon", "--console=plain", f"-PstrixRepo={M2}",
          f"-PstrixVersion={VERSION}"]

failures = []
timings = []


def check(condition, what, output=""):
    if condition:
        print(f"  ok    {what}")
        return
    print(f"  FAIL  {what}")
    if output:
        print("        " + output.strip().replace("\n", "\n        "))
    failures.append(what)


def consumer(tool, name):
    """A fresh copy of examples/TOOL, so that the tree stays clean."""
    folder = WORK / name
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(ROOT / "examples" / tool, folder)
    return folder


def build(label, command, folder):
    env = dict(os.environ, GRADLE_USER_HOME=str(WORK / "gradle-home"))
    began = time.monotonic()
    done = subprocess.run(command, cwd=folder, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    seconds = time.monotonic() - began
    timings.append((label, seconds))
    print(f"  {label}: {seconds:.1f} s, exit code {done.returncode}")
    return done.returncode, done.stdout


def spoil(ini):
    """Puts BAD_KEY into the INI and returns its line number."""
    lines = ini.read_text().split("\n")
    at = lines.index(AFTER) + 1
    lines.insert(at, BAD_KEY)
    ini.write_text("\n".join(lines))
    return at + 1


def runs_the_jar(exe):
    if not exe.is_file():
        return False, f"{exe} is missing"
    done = subprocess.run(["java", "-cp", str(exe), MAIN_CLASS], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    return done.returncode == 0 and done.stdout.strip() == APP_LINE, done.stdout


def shown(exe):
    done = subprocess.run([str(ROOT / "dist" / "strix-kit"), "show", str(exe)],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.stdout


def names_kit_line(output, ini, line):
    return f"{ini}:{line}: unknown key 'bogusKey'" in output


def maven():
    print("Maven")
    folder = consumer("maven", "maven")
    exe = folder / "target" / "hello-1.2.0.exe"
    rc, out = build("maven package", MAVEN + ["-Dvendor=Harbor & Sons", "package"], folder)
    check(rc == 0, "the example builds", out)
    ok, said = runs_the_jar(exe)
    check(ok, f"java -cp {exe.name} {MAIN_CLASS} prints the application's line", said)
    info = shown(exe)
    for line in ("productName = Hello", "productVersion = 1.2.0", "companyName = Harbor & Sons",
                 "fileDescription = Hello, the Maven example"):
        check(line in info, f"the version information holds '{line}' (project and user properties)", info)

    folder = consumer("maven", "maven-signed")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem",
                    "-out", "cert.pem", "-days", "2", "-subj", "/CN=strix build-tool check"],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    sign = ["osslsigncode", "sign", "-certs", "cert.pem", "-key", "key.pem", "-n", "Hello",
            "-in", "{in}", "-out", "{out}"]
    pom = folder / "pom.xml"
    pom.write_text(pom.read_text().replace(
        "<ini>app.ini</ini>",
        "<ini>app.ini</ini>\n<signCommand>" + "".join(f"<arg>{a}</arg>" for a in sign) + "</signCommand>"))
    exe = folder / "target" / "hello-1.2.0.exe"
    rc, out = build("maven package, signed", MAVEN + ["package"], folder)
    verified = subprocess.run(["osslsigncode", "verify", "-CAfile", "cert.pem", str(exe)], cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    check(rc == 0 and "Signature verification: ok" in verified,
          "with signCommand the launcher is signed as strix-kit sign signs it", out + verified)
    ok, said = runs_the_jar(exe)
    check(ok, "and its jar still runs", said)

    folder = consumer("maven", "maven-wrong")
    line = spoil(folder / "app.ini")
    rc, out = build("maven package, wrong INI", MAVEN + ["package"], folder)
    check(rc != 0 and names_kit_line(out, folder / "app.ini", line),
          "a wrong INI fails the build with the kit's line, naming the INI itself", out)
    check(not (folder / "target" / "hello-1.2.0.exe").exists(), "and makes no launcher")

    folder = consumer("maven", "maven-unset")
    ini = folder / "app.ini"
    ini.write_text(ini.read_text().replace("${vendor}", "${vendor.unset}"))
    line = ini.read_text().split("\n").index("companyName = ${vendor.unset}") + 1
    rc, out = build("maven package, unset property", MAVEN + ["package"], folder)
    check(rc != 0 and f"{ini}:{line}: '${{vendor.unset}}' has no value in this build" in out,
          "a property without a value fails the build, naming its line", out)
    rc, out = build("maven package, skip", MAVEN + ["-Dstrix.skip=true", "package"], folder)
    check(rc == 0 and (folder / "target" / "hello-1.2.0.jar").is_file()
          and not (folder / "target" / "hello-1.2.0.exe").exists(),
          "with skip the project builds and the goal makes nothing (nor reads the INI)", out)

    folder = consumer("maven", "maven-warning")
    ini = folder / "app.ini"
    ini.write_text(ini.read_text().replace("\n[splash]\n", "\n"))
    rc, out = build("maven package, kit warning", MAVEN + ["package"], folder)
    check(rc == 0 and re.search(rf"^\[WARNING\] {re.escape(str(ini))}:(\d+:)? ", out, re.M) is not None,
          "the kit's warning is a Maven warning", out)


def ant():
    print("Ant")
    folder = consumer("ant", "ant")
    rc, out = build("ant", ANT, folder)
    check(rc == 0, "the example builds", out)
    ok, said = runs_the_jar(folder / "build" / "Hello.exe")
    check(ok, f"java -cp Hello.exe {MAIN_CLASS} prints the application's line", said)

    folder = consumer("ant", "ant-wrong")
    line = spoil(folder / "app.ini")
    rc, out = build("ant, wrong INI", ANT, folder)
    check(rc != 0 and "BUILD FAILED" in out and names_kit_line(out, folder / "app.ini", line),
          "a wrong INI fails the build with the kit's line", out)


def gradle():
    print("Gradle")
    folder = consumer("gradle", "gradle")
    rc, out = build("gradle exe", GRADLE + ["exe"], folder)
    check(rc == 0 and re.search(r"^:exe$", out, re.M) is not None, "the example builds", out)
    ok, said = runs_the_jar(folder / "build" / "Hello.exe")
    check(ok, f"java -cp Hello.exe {MAIN_CLASS} prints the application's line", said)
    rc, out = build("gradle exe, again", GRADLE + ["exe"], folder)
    check(rc == 0 and re.search(r"^:exe UP-TO-DATE$", out, re.M) is not None,
          "a second run with nothing changed is up to date", out)

    folder = consumer("gradle", "gradle-wrong")
    line = spoil(folder / "app.ini")
    rc, out = build("gradle exe, wrong INI", GRADLE + ["exe"], folder)
    check(rc != 0 and names_kit_line(out, folder / "app.ini", line),
          "a wrong INI fails the task with the kit's line", out)


def main():
    began = time.monotonic()
    WORK.mkdir(parents=True, exist_ok=True)
    for tool in (maven, ant, gradle):
        tool()
    print(f"consumer builds: {sum(s for _, s in timings):.1f} s of {time.monotonic() - began:.1f} s")
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("build-tool checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
