#!/usr/bin/env python3
"""Builds the example consumer projects of examples/ with Maven, Ant and
Gradle, offline, against what `make java` installed, and checks what each
makes: a launcher whose jar runs, the kit's own lines (under its one
"strix-kit did not make" line) when the INI is wrong, its warnings as the
tool's, the parameters reaching the kit, the signing command, for
Maven the filled-in properties and `skip`, for Ant and
Gradle the filtering recipes of the user guide, for Gradle an up-to-date
second run. Each tool starts as few times as it can: every case is a copy
of the example in one multi-module build (Maven's reactor with
--fail-at-end, Ant with -keep-going, a Gradle multi-project with
--continue), so one failing case leaves the others to run. Prints the time
of every consumer build."""

import os
import re
import shutil
import struct
import hashlib
import xml.etree.ElementTree as ElementTree
import subprocess
import sys
import tempfile
import time
import zipfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
WORK = ROOT / "build" / "buildtools" / "consumers"
REPOSITORY = ROOT / "dist" / "maven"
JAVA_LIB = ROOT / "build" / "java"
KIT_JAR = JAVA_LIB / "strix-kit.jar"
CONSOLE_BASE = ROOT / "dist" / "launcher-console.exe"
SETTINGS = ROOT / "buildtools" / "maven" / "settings.xml"
VERSION = (ROOT / "VERSION").read_text().strip()
MAIN_CLASS = "com.example.hello.Main"
OPENJDK_17 = b'openjdk version "17.0.3" 2022-04-19\nOpenJDK Runtime Environment (build 17.0.3+7)\n'
# The Maven example's one runtime dependency, from Debian's repository.
LANG3 = "commons-lang3-3.12.0.jar"
APP_LINE = "Hello from the jar inside the launcher"
# A key the kit does not know, put in [launcher] after this line.
BAD_KEY = "bogusKey = 1"
AFTER = "modernJava = 1"
# What `strix-kit show` says of a launcher that holds a jar, and of a console one.
HOLDS_JAR = "it holds a jar of"
CONSOLE = "# a console launcher"

# The consumers take the plugin from dist/maven, as a <pluginRepository>,
# and keep a local repository of their own, empty at the start of each run.
MAVEN = ["mvn", "-B", "-Dstyle.color=never", "-o", "-Daether.offline.protocols=file", "-s", str(SETTINGS),
         f"-Dstrix.repo={REPOSITORY.as_uri()}", f"-Dstrix.version={VERSION}"]
# What Maven prints when a repository's checksums are missing or wrong.
CHECKSUM_TRACES = ("ChecksumFailureException", "Checksum validation failed")
ANT = ["ant", f"-Dstrix.lib={JAVA_LIB}"]
GRADLE = ["gradle", "--offline", "--no-daemon", "--console=plain"]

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


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def case(tool, parent, name):
    """A copy of examples/TOOL as PARENT/NAME, so that the tree stays clean."""
    folder = parent / name
    # Without what a build of the example in place left.
    shutil.copytree(ROOT / "examples" / tool, folder, ignore=shutil.ignore_patterns("target", "build", ".gradle"))
    return folder


def edit(path, old, new):
    text = path.read_text()
    if old not in text:
        raise SystemExit(f"{path} no longer holds {old!r}: the check needs updating with the example")
    path.write_text(text.replace(old, new, 1))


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


def runs_the_jar(exe, lib=None):
    if not exe.is_file():
        return False, f"{exe} is missing"
    classpath = [str(exe)] + ([str(jar) for jar in sorted(lib.glob("*.jar"))] if lib else [])
    done = subprocess.run(["java", "-cp", os.pathsep.join(classpath), MAIN_CLASS], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    return done.returncode == 0 and done.stdout.strip() == APP_LINE, done.stdout


def shown(exe):
    if not exe.is_file():
        return f"{exe} is missing"
    done = subprocess.run(["java", "-jar", str(KIT_JAR), "show", str(exe)],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.stdout


def names_kit_line(output, ini, line):
    return f"{ini}:{line}: unknown key 'bogusKey'" in output


def warns(output, ini, prefix=""):
    """Whether the kit's warning about the missing [splash] is in the output, on a line of the tool's own."""
    return re.search(rf"^{prefix}{re.escape(str(ini))}: warning: no \[splash\] section", output, re.M) is not None


def did_not_make(output, exe):
    """The kit's one wording of a failure, in every tool: the launcher it did not make, then its lines."""
    return f"strix-kit did not make {exe}:" in output


def signing(folder):
    """A certificate and key in folder, and the signing command that uses them."""
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem",
                    "-out", "cert.pem", "-days", "2", "-subj", "/CN=strix build-tool check"],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return ["osslsigncode", "sign", "-certs", str(folder / "cert.pem"), "-key", str(folder / "key.pem"),
            "-n", "Hello", "-in", "{in}", "-out", "{out}"]


def signed_well(exe, folder):
    """Whether the launcher's signature verifies against folder's certificate; and what was said."""
    verified = subprocess.run(["osslsigncode", "verify", "-CAfile", "cert.pem", str(exe)], cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    return "Signature verification: ok" in verified, verified


def drop_splash(ini):
    edit(ini, "\n[splash]\n", "\n")


def java_classpath_under_wine(exe, lib):
    """Starts EXE under Wine, in a folder of its own with a copy of LIB beside it and the Java
    double as the runtime in jre, and returns the classpath Java got, as names relative to the
    folder (or the reason there is none). The Wine prefix is build/buildtools/wine, kept between runs."""
    os.environ.setdefault("STRIX_WINE_DIR", str(ROOT / "build" / "buildtools" / "wine"))
    if str(ROOT / "tests" / "wine") not in sys.path:
        sys.path.insert(0, str(ROOT / "tests" / "wine"))
    import harness
    app = harness.App(source=exe, exe_name=exe.name)
    try:
        if lib.is_dir():
            shutil.copytree(lib, app.path(lib.name))
        java = app.add_java("jre", version_out=OPENJDK_17)
        result = app.run(dialog="ok")
        runs = java.app_runs()
        if result.timed_out or result.dialogs or len(runs) != 1:
            return f"no Java start: exit code {result.exit_code}, dialogs {result.dialogs}"
        argv = runs[0]["argv"]
        prefix = app.dir_win.lower() + "\\"
        return [entry.lower().replace(prefix, "") for entry in argv[argv.index("-classpath") + 1].split(";")]
    finally:
        app.close()


def packaged(outputs, app, version, lib):
    """What is wrong with the outputs of a package of APP VERSION in OUTPUTS whose lib is to hold
    exactly LIB (names), or "" when nothing is: the app folder, the zip and an MSI whose File
    table holds the launcher and those jars."""
    folder = outputs / app
    msi = outputs / f"{app}-{version}.msi"
    for made in (folder / f"{app}.exe", outputs / f"{app}-{version}.zip", msi, outputs / f"{app}-{version}.wxs"):
        if not made.is_file():
            return f"{made} is missing"
    held = sorted(p.name for p in (folder / "lib").glob("*")) if (folder / "lib").is_dir() else []
    if held != sorted(lib):
        return f"{folder / 'lib'} holds {held}, not {sorted(lib)}"
    table = subprocess.run(["msiinfo", "export", str(msi), "File"], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True).stdout
    names = {row.split("\t")[2] for row in table.splitlines()[3:] if row.count("\t") >= 2}
    if not {f"{app}.exe", *lib} <= names:
        return f"the MSI's File table holds {sorted(names)}"
    return ""


def no_checksum_trace(output):
    return not any(trace in output for trace in CHECKSUM_TRACES)


def maven(outside):
    """The cases in a folder outside the checkout, with a fresh local repository."""
    print("Maven")
    parent = fresh(outside / "maven")
    local = fresh(outside / "m2")
    modules = {}

    def module(name, configuration=""):
        folder = case("maven", parent, name)
        artifact = "hello" if name == "plain" else f"hello-{name}"
        edit(folder / "pom.xml", "<artifactId>hello</artifactId>", f"<artifactId>{artifact}</artifactId>")
        if configuration:
            edit(folder / "pom.xml", "<ini>app.ini</ini>", "<ini>app.ini</ini>\n" + configuration)
        modules[name] = (folder, artifact)
        return folder

    module("plain")

    signed = module("signed")
    sign = signing(signed)
    edit(signed / "pom.xml", "<ini>app.ini</ini>",
         "<ini>app.ini</ini>\n<signCommand>" + "".join(f"<arg>{a}</arg>" for a in sign) + "</signCommand>")

    wrong_line = spoil(module("wrong") / "app.ini")

    unset_ini = module("unset") / "app.ini"
    edit(unset_ini, "${vendor}", "${vendor.unset}")
    unset_line = unset_ini.read_text().split("\n").index("companyName = ${vendor.unset}") + 1

    # The same unset property, but the goal is skipped: the INI is not read.
    edit(module("skipped", "<skip>true</skip>") / "app.ini", "${vendor}", "${vendor.unset}")

    drop_splash(module("warning") / "app.ini")

    module("options", f"<output>${{project.build.directory}}/made/Custom.exe</output>\n"
                      f"<base>{CONSOLE_BASE}</base>\n<jar>none</jar>\n<libFolder>jars</libFolder>")
    module("nolib", "<copyDependencies>false</copyDependencies>")

    (parent / "pom.xml").write_text(f"""<?xml version="1.0" encoding="UTF-8"?>
<project xmlns="http://maven.apache.org/POM/4.0.0">
  <modelVersion>4.0.0</modelVersion>
  <groupId>com.example</groupId>
  <artifactId>cases</artifactId>
  <version>1.0</version>
  <packaging>pom</packaging>
  <modules>{"".join(f"<module>{name}</module>" for name in modules)}</modules>
</project>
""")
    # From the parent's folder: the modules' relative paths are their own folder's.
    rc, out = build(f"mvn package, {len(modules)} cases, empty local repository",
                    MAVEN + [f"-Dmaven.repo.local={local}", "-fae", "-Dvendor=Harbor & Sons", "package"], parent)
    check(no_checksum_trace(out), "no checksum trace: Debian's repository is ignored, dist/maven has them", out)

    def failed(name):
        return f"on project {modules[name][1]}:" in out

    def exe(name):
        folder, artifact = modules[name]
        return folder / "target" / f"{artifact}-1.2.0.exe"

    check(not failed("plain") and exe("plain").is_file(), "the example builds", out)
    lib = exe("plain").parent / "lib"
    check((lib / LANG3).is_file(), f"target/lib holds the runtime dependency {LANG3}", out)
    ok, said = runs_the_jar(exe("plain"), lib)
    check(ok, f"java -cp {exe('plain').name}:lib/* {MAIN_CLASS} prints the application's line", said)
    classpath = java_classpath_under_wine(exe("plain"), lib)
    check(classpath == [exe("plain").name.lower(), f"lib\\{LANG3}"],
          "under Wine the launcher starts Java with itself and lib's jar as the classpath", str(classpath))
    strix = exe("plain").parent / "strix"
    wrong = packaged(strix, "Hello", "1.2.0", [LANG3])
    check(not wrong, f"the goal package makes target/strix/: the app folder with {LANG3} in lib, its zip and its MSI",
          wrong + "\n" + out)
    ok, said = runs_the_jar(strix / "Hello" / "Hello.exe", strix / "Hello" / "lib")
    check(ok, "and the app folder's launcher holds the main artifact", said)
    info = shown(exe("plain"))
    for line in ("productName = Hello", "productVersion = 1.2.0", "companyName = Harbor & Sons",
                 "fileDescription = Hello, the Maven example"):
        check(line in info, f"the version information holds '{line}' (project and user properties)", info)

    ok, verified = signed_well(exe("signed"), signed)
    check(not failed("signed") and ok,
          "with signCommand the launcher is signed as strix-kit sign signs it", verified)
    ok, said = runs_the_jar(exe("signed"), exe("signed").parent / "lib")
    check(ok, "and its jar still runs", said)
    msi = exe("signed").parent / "strix" / "Hello-1.2.0.msi"
    verified = subprocess.run(["osslsigncode", "verify", "-CAfile", "cert.pem", str(msi)], cwd=signed,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    check("Signature verification: ok" in verified, "and the goal package signs the MSI with it", verified)

    wrong_ini = modules["wrong"][0] / "app.ini"
    check(failed("wrong") and names_kit_line(out, wrong_ini, wrong_line) and did_not_make(out, exe("wrong")),
          "a wrong INI fails the build with the kit's line, naming the INI itself", out)
    check(not exe("wrong").exists(), "and makes no launcher")

    check(failed("unset") and f"{unset_ini}:{unset_line}: '${{vendor.unset}}' has no value in this build" in out,
          "a property without a value fails the build, naming its line", out)
    skipped = modules["skipped"][0] / "target"
    check(not failed("skipped") and (skipped / "hello-skipped-1.2.0.jar").is_file()
          and not (skipped / "hello-skipped-1.2.0.exe").exists(),
          "with skip the project builds and the goal makes nothing (nor reads the INI)", out)

    check(not failed("warning") and warns(out, modules["warning"][0] / "app.ini", r"\[WARNING\] "),
          "the kit's warning is a Maven warning", out)

    custom = modules["options"][0] / "target" / "made" / "Custom.exe"
    info = shown(custom)
    check(not failed("options") and CONSOLE in info and HOLDS_JAR not in info,
          "output, base and jar = none reach the kit (a console launcher without a jar, in a new folder)", info)
    check((custom.parent / "jars" / LANG3).is_file(), "libFolder names the folder the dependencies go to", out)
    check(re.search(r"^\[WARNING\] .*app\.ini:\d+: warning: classpath entry 'S1\.\\lib': lib beside Custom\.exe is not"
                    r" there, and this build does not fill it", out, re.M) is not None,
          "and the kit warns that the INI's lib is filled by nobody", out)
    check(not failed("nolib") and exe("nolib").is_file() and not (exe("nolib").parent / "lib").exists(),
          "with copyDependencies false no lib is made", out)


def ant():
    print("Ant")
    parent = fresh(WORK / "ant")
    names = []

    targets = {}

    def sub(name, target=None):
        names.append(name)
        if target:
            targets[name] = target
        return case("ant", parent, name)

    sub("plain")
    packaging = sub("package", "package")
    (packaging / "lib").mkdir()
    with zipfile.ZipFile(packaging / "lib" / "extra.jar", "w") as extra:
        extra.writestr("extra.txt", "a dependency\n")
    wrong_line = spoil(sub("wrong") / "app.ini")
    drop_splash(sub("warning") / "app.ini")
    based = sub("based")
    edit(based / "build.xml", 'jar="build/hello.jar">', f'jar="build/hello.jar" base="{CONSOLE_BASE}">')
    with_lib = sub("lib")
    (with_lib / "lib").mkdir()
    with zipfile.ZipFile(with_lib / "lib" / "extra.jar", "w") as extra:
        extra.writestr("extra.txt", "a dependency\n")
    (with_lib / "lib" / "notes.txt").write_text("not a jar\n")
    signed = sub("signed")
    edit(signed / "build.xml", 'jar="build/hello.jar">', 'jar="build/hello.jar">'
         + "".join(f'<signarg value="{a}"/>' for a in signing(signed)))
    # The user guide's way of filling in a value with Ant's own means.
    filtered = sub("filtered")
    (filtered / "app.ini").rename(filtered / "app.ini.in")
    edit(filtered / "app.ini.in", "productVersion = 1.2.0", "productVersion = @VERSION@")
    edit(filtered / "build.xml", '<strix ini="app.ini" output="build/Hello.exe" jar="build/hello.jar">',
         """<property name="version" value="3.4.5"/>
    <copy file="app.ini.in" tofile="build/strix/app.ini" overwrite="true">
      <filterset><filter token="VERSION" value="${version}"/></filterset>
    </copy>
    <strix ini="build/strix/app.ini" output="build/Hello.exe" jar="build/hello.jar">""")

    (parent / "build.xml").write_text(
        '<project name="cases">\n'
        + "".join(f'  <target name="{n}"><ant dir="{n}" inheritAll="false"'
                  + (f' target="{targets[n]}"' if n in targets else "") + '/></target>\n' for n in names)
        + "</project>\n")
    rc, out = build(f"ant, {len(names)} cases", ANT + ["-keep-going"] + names, parent)

    def exe(name):
        return parent / name / "build" / "Hello.exe"

    ok, said = runs_the_jar(exe("plain"))
    check(ok, f"java -cp Hello.exe {MAIN_CLASS} prints the application's line", out + said)
    check(rc != 0 and "BUILD FAILED" in out and names_kit_line(out, parent / "wrong" / "app.ini", wrong_line)
          and did_not_make(out, exe("wrong")) and not exe("wrong").exists(),
          "a wrong INI fails the build with the kit's line, and makes nothing", out)
    ok, verified = signed_well(exe("signed"), signed)
    check(ok, "with signarg the launcher is signed as strix-kit sign signs it", out + verified)
    check(exe("warning").is_file() and warns(out, parent / "warning" / "app.ini", r" *\[strix\] "),
          "the kit's warning is logged by the task", out)
    check(CONSOLE in shown(exe("based")), "base reaches the kit", shown(exe("based")))
    copied = parent / "lib" / "build" / "lib"
    check(exe("lib").is_file() and sorted(p.name for p in copied.glob("*")) == ["extra.jar"],
          "the files of a nested <lib> fileset are copied into build/lib beside the launcher", out)
    check(not (parent / "plain" / "build" / "lib").exists(), "an empty <lib> fileset makes no folder", out)
    wrong = packaged(parent / "package" / "build" / "strix", "Hello", "1.2.0", ["extra.jar"])
    check(not wrong, "the task PackageTask makes build/strix/: the app folder with the <lib> files in lib, its zip "
          "and its MSI", wrong + "\n" + out)
    info = shown(exe("filtered"))
    check("productVersion = 3.4.5" in info, "the user guide's filterset fills in the INI's copy", out + info)


def png(path, colour):
    """A 4x4 PNG of one colour: a picture the INI names."""
    width = height = 4
    rows = b"".join(b"\0" + bytes(colour) * width for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
                     + chunk(b"IEND", b""))


def gradle():
    print("Gradle")
    parent = fresh(WORK / "gradle")
    names = []

    def sub(name):
        """The example as the subproject NAME: its INI at the plugin's default place for that name."""
        names.append(name)
        folder = case("gradle", parent, name)
        (folder / "settings.gradle").unlink()
        strix = folder / "src" / "main" / "strix"
        (strix / "hello.ini").rename(strix / f"{name}.ini")
        return folder

    def ini(name):
        return parent / name / "src" / "main" / "strix" / f"{name}.ini"

    def exe(name):
        return parent / name / "build" / "strix" / f"{name}.exe"

    plain = sub("plain")
    # A file dependency: the plugin's lib is the runtime classpath less the jar.
    (plain / "libs").mkdir()
    with zipfile.ZipFile(plain / "libs" / "extra.jar", "w") as extra:
        extra.writestr("extra.txt", "a dependency\n")
    with open(plain / "build.gradle", "a") as script:
        script.write("dependencies { implementation files('libs/extra.jar') }\n")
    changed = sub("changed")
    png(changed / "src" / "main" / "strix" / "splash.png", (200, 40, 40))
    edit(ini("changed"), "[splash]\n", "[splash]\nbitmap = splash.png\n")
    wrong_line = spoil(ini(sub("wrong").name))
    drop_splash(ini(sub("warning").name))
    unknown_ini = ini(sub("unknown").name)
    edit(unknown_ini, "fileDescription = ${description}", "fileDescription = ${vendor}")
    unknown_line = unknown_ini.read_text().split("\n").index("fileDescription = ${vendor}") + 1
    sub("based")
    signed = sub("signed")
    edit(signed / "build.gradle", "    // signCommand = ['osslsigncode', 'sign', '-pkcs12', 'key.p12', '-in', '{in}', '-out', '{out}']\n",
         "    signCommand = [" + ", ".join(f"'{a}'" for a in signing(signed)) + "]\n")
    edit(parent / "based" / "build.gradle", "    // base = file('launcher-console.exe')\n",
         f"    base = file('{CONSOLE_BASE}')\n")
    # The task type declared by hand, with the user guide's way of filling
    # in a value with Gradle's own means.
    typed = sub("typed")
    template = typed / "app.ini.in"
    ini("typed").rename(template)
    edit(template, "productVersion = ${version}", "productVersion = @VERSION@")
    edit(template, "fileDescription = ${description}", "fileDescription = by hand")
    edit(typed / "build.gradle", "version = '1.2.0'", "version = '3.4.5'")
    with open(typed / "build.gradle", "a") as script:
        script.write("""
task iniFile(type: Copy) {
    from('app.ini.in') {
        rename { 'app.ini' }
        filter(org.apache.tools.ant.filters.ReplaceTokens, tokens: [VERSION: project.version.toString()])
    }
    into "$buildDir/made"
}
task exe(type: org.strix.kit.gradle.StrixExe) {
    dependsOn tasks.jar, iniFile
    ini = "$buildDir/made/app.ini"
    jar = tasks.jar.archivePath
    output = "$buildDir/Hello.exe"
}
""")
    (parent / "settings.gradle").write_text(
        "pluginManagement {\n    repositories {\n"
        f"        maven {{ url '{REPOSITORY.as_uri()}' }}\n    }}\n}}\n"
        "rootProject.name = 'cases'\n" + "".join(f"include '{n}'\n" for n in names))
    for name in names:
        edit(parent / name / "build.gradle", "id 'org.strix.kit' version '1.0.0'",
             f"id 'org.strix.kit' version '{VERSION}'")

    tasks = [f":{n}:strixExe" for n in names if n != "typed"] + [":typed:exe", ":plain:strixPackage"]
    rc, out = build(f"gradle strixExe, {len(names)} cases", GRADLE + ["--continue"] + tasks, parent)

    check(re.search(r"^:plain:strixExe$", out, re.M) is not None, "the example builds", out)
    info = shown(exe("plain"))
    for line in ("productVersion = 1.2.0", "fileDescription = Hello, the Gradle example"):
        check(line in info, f"the version information holds '{line}' (the project's)", info)
    check("Execution failed for task ':unknown:strixExe'" in out
          and f"{unknown_ini}:{unknown_line}: '${{vendor}}' has no value in this build" in out
          and f"{unknown_ini}:{unknown_line}: hint: the plugin fills in ${{description}}, ${{group}}, ${{name}}," in out
          and not exe("unknown").exists(), "a ${name} the plugin does not know fails the build, naming its line", out)
    ok, said = runs_the_jar(exe("plain"))
    check(ok, f"java -cp plain.exe {MAIN_CLASS} prints the application's line", said)
    lib = parent / "plain" / "build" / "strix" / "lib"
    check(sorted(p.name for p in lib.iterdir()) == ["extra.jar"] if lib.is_dir() else False,
          "build/strix/lib holds the runtime classpath less the jar", out)
    wrong = packaged(parent / "plain" / "build" / "strix" / "package", "Hello", "1.2.0", ["extra.jar"])
    check(not wrong, "strixPackage makes build/strix/package/: the app folder with the runtime classpath less the jar "
          "in lib, its zip and its MSI", wrong + "\n" + out)
    check(rc != 0 and "Execution failed for task ':wrong:strixExe'" in out
          and names_kit_line(out, ini("wrong"), wrong_line) and did_not_make(out, exe("wrong"))
          and not exe("wrong").exists(), "a wrong INI fails the task with the kit's line, and makes nothing", out)
    ok, verified = signed_well(exe("signed"), signed)
    check(ok, "with signCommand the launcher is signed as strix-kit sign signs it", out + verified)
    check(exe("warning").is_file() and warns(out, ini("warning")),
          "the kit's warning is logged by the task", out)
    check(CONSOLE in shown(exe("based")), "strix { base } reaches the kit", shown(exe("based")))
    info = shown(typed / "build" / "Hello.exe")
    check("productVersion = 3.4.5" in info, "a task of the type, with the user guide's Copy task filling the INI",
          out + info)

    edit(ini("changed"), "productName = Hello", "productName = Hello Again")
    rc, out = build("gradle strixExe again, 2 cases", GRADLE + [":plain:strixExe", ":changed:strixExe"], parent)
    check(rc == 0 and re.search(r"^:plain:strixExe UP-TO-DATE$", out, re.M) is not None,
          "a second run with nothing changed is up to date", out)
    check(re.search(r"^:changed:strixExe$", out, re.M) is not None
          and "productName = Hello Again" in shown(exe("changed")), "a changed INI builds again", out)
    png(changed / "src" / "main" / "strix" / "splash.png", (40, 40, 200))
    rc, out = build("gradle strixExe, a picture changed", GRADLE + [":changed:strixExe"], parent)
    check(rc == 0 and re.search(r"^:changed:strixExe$", out, re.M) is not None,
          "a changed picture the INI names builds again", out)


def repository():
    """dist/maven as Maven Central asks of a release: every file with its checksums, every POM
    with its name, description, url, licence, scm and developers, the metadata naming the
    version, and the Gradle plugin's marker pointing at the plugin's artifact."""
    print("dist/maven")
    pom_ns = {"m": "http://maven.apache.org/POM/4.0.0"}
    needed = ("name", "description", "url", "licenses/m:license/m:name", "scm/m:url", "developers/m:developer/m:name")
    artifacts = {"org/strix/" + a: ("jar", "pom", "sources.jar", "javadoc.jar")
                 for a in ("strix-kit", "strix-maven-plugin", "strix-kit-ant", "strix-kit-gradle")}
    artifacts["org/strix/kit/org.strix.kit.gradle.plugin"] = ("pom",)
    for folder, kinds in artifacts.items():
        name = folder.rsplit("/", 1)[1]
        base = REPOSITORY / folder / VERSION
        files = [base / (f"{name}-{VERSION}.{k}" if k in ("jar", "pom") else f"{name}-{VERSION}-{k}") for k in kinds]
        files.append(REPOSITORY / folder / "maven-metadata.xml")
        wrong = []
        for f in files:
            data = f.read_bytes() if f.is_file() else None
            for algorithm in ("sha1", "md5"):
                mark = f.with_name(f.name + "." + algorithm)
                if data is None or not mark.is_file() or mark.read_text().strip() != hashlib.new(algorithm, data).hexdigest():
                    wrong.append(f"{mark.name}")
        check(not wrong, f"{name}: every file with its .sha1 and .md5", ", ".join(wrong))
        pom = ElementTree.parse(files[kinds.index("pom")]).getroot()
        missing = [n for n in needed if not (pom.findtext("m:" + n, namespaces=pom_ns) or "").strip()]
        check(not missing, f"{name}: the POM names {', '.join(n.split('/')[0] for n in needed)}", str(missing))
        metadata = ElementTree.parse(files[-1]).getroot()
        check(metadata.findtext("versioning/release") == VERSION, f"{name}: maven-metadata.xml names {VERSION}")
    kit = REPOSITORY / "org/strix/strix-kit" / VERSION
    with zipfile.ZipFile(kit / f"strix-kit-{VERSION}-sources.jar") as sources, \
            zipfile.ZipFile(kit / f"strix-kit-{VERSION}-javadoc.jar") as docs:
        names = sources.namelist()
        documented = docs.namelist()
    check("org/strix/kit/config/ConfigTable.java" in names and "org/strix/kit/Kit.java" in names,
          "the kit's sources jar holds its generated sources too", str(names[:5]))
    check("index.html" in documented and "org/strix/kit/config/ConfigTable.html" in documented,
          "the kit's javadoc jar documents the generated table", str(documented[:5]))
    marker = ElementTree.parse(REPOSITORY / "org/strix/kit/org.strix.kit.gradle.plugin" / VERSION
                               / f"org.strix.kit.gradle.plugin-{VERSION}.pom").getroot()
    check([d.findtext("m:artifactId", namespaces=pom_ns) for d in marker.iter(f"{{{pom_ns['m']}}}dependency")]
          == ["strix-kit-gradle"], "the marker depends on org.strix:strix-kit-gradle")


def install_maven(outside):
    """make install-maven fills a local repository from which a consumer takes the plugin with no
    <pluginRepository> that answers."""
    print("make install-maven")
    local = fresh(outside / "installed-m2")
    done = subprocess.run([str(ROOT / "buildtools" / "install-maven.sh"), f"-Dmaven.repo.local={local}"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    check(done.returncode == 0, "install-maven.sh installs into -Dmaven.repo.local", done.stdout)
    stem = local / "org" / "strix" / "strix-maven-plugin" / VERSION / f"strix-maven-plugin-{VERSION}"
    check(all(Path(f"{stem}{end}").is_file() for end in (".jar", ".pom", "-sources.jar", "-javadoc.jar"))
          and (stem.parent.parent / "maven-metadata-local.xml").is_file(),
          "with its POM, sources, javadoc and Maven's own local record", done.stdout)
    folder = case("maven", fresh(outside / "installed"), "plain")
    command = [a for a in MAVEN if not a.startswith("-Dstrix.repo=")]
    rc, out = build("mvn package, plugin from the local repository",
                    command + [f"-Dmaven.repo.local={local}", f"-Dstrix.repo={(outside / 'none').as_uri()}",
                               "package"], folder)
    check(rc == 0 and (folder / "target" / "hello-1.2.0.exe").is_file(),
          "a consumer builds with the installed plugin alone", out)


def main():
    began = time.monotonic()
    WORK.mkdir(parents=True, exist_ok=True)
    # Outside the checkout, as a user's project is: nothing there finds the
    # strix tree by a relative path. Kept when a check fails.
    outside = Path(tempfile.mkdtemp(prefix="strix-consumers-"))
    repository()
    maven(outside)
    install_maven(outside)
    for tool in (ant, gradle):
        tool()
    print("consumer builds: " + ", ".join(f"{label} {s:.1f} s" for label, s in timings))
    print(f"consumer builds: {sum(s for _, s in timings):.1f} s of {time.monotonic() - began:.1f} s")
    if failures:
        print(f"{len(failures)} check(s) failed; the Maven consumers are kept in {outside}")
        return 1
    shutil.rmtree(outside, ignore_errors=True)
    print("build-tool checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
