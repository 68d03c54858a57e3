"""A launcher that comes across from another configuration: `strix-kit import`
of a Launch4j file, `strix-kit build`, and the launcher starts what the
configuration started, under Wine."""

import shlex
import shutil
import subprocess
import tempfile
import zipfile
from pathlib import Path

import harness
from cases import LauncherCase

KIT_JAR = harness.dist_dir() / "strix-kit.jar"
OPENJDK_17 = b'openjdk version "17.0.3" 2022-04-19\nOpenJDK Runtime Environment (build 17.0.3+7)\n'
MAIN_CLASS = "org.harbor.ledger.Main"
# The jar's manifest names the class; the configuration names none, as most do.
CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<launch4jConfig>
  <dontWrapJar>false</dontWrapJar>
  <headerType>gui</headerType>
  <jar>target/harbor-ledger.jar</jar>
  <outfile>Harbor.exe</outfile>
  <errTitle>Harbor Ledger</errTitle>
  <cmdLine>--books "%EXEDIR%\\books"</cmdLine>
  <chdir>.</chdir>
  <priority>normal</priority>
  <stayAlive>false</stayAlive>
  <icon></icon>
  <jre>
    <path>jre</path>
    <minVersion>17</minVersion>
    <maxHeapSize>512</maxHeapSize>
    <opt>-Dharbor.home="%EXEDIR%"</opt>
  </jre>
</launch4jConfig>
"""


# The folders of real projects: deep, with blanks, a quote and a character that Windows-1252
# lacks, and a name longer than a comment line (the build command after outfile, naming it,
# once made the import write its comment for ever).
DEEP_PARTS = ["harbor-ledger-release-builds-for-windows-with-the-installer-and-its-runtime",
              "Harbor Ledger \u221e release builds", "Client projects of Dana's team",
              "a folder of a real project, as deep as many", "with blanks and \u221e in its name",
              "and one more level of folders"]


def kit(*args, cwd):
    return subprocess.run(["java", "-jar", str(KIT_JAR)] + [str(a) for a in args], cwd=cwd,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)


class KitImportTests(LauncherCase):
    @classmethod
    def setUpClass(cls):
        harness.setup()
        cls.top = Path(tempfile.mkdtemp(prefix="kit-import-", dir=harness.TMP))
        cls.work = cls.top.joinpath(*DEEP_PARTS)
        assert len(str(cls.work)) > 200, cls.work
        (cls.work / "target").mkdir(parents=True)
        with zipfile.ZipFile(cls.work / "target" / "harbor-ledger.jar", "w") as jar:
            jar.writestr("META-INF/MANIFEST.MF",
                         f"Manifest-Version: 1.0\r\nMain-Class: {MAIN_CLASS}\r\n\r\n")
            jar.writestr("org/harbor/ledger/readme.txt", "a jar of the test's making")
        (cls.work / "harbor.xml").write_text(CONFIG, encoding="utf-8")
        cls.ini = cls.work / "harbor.ini"
        imported = kit("import", cls.work / "harbor.xml", "-o", cls.ini, cwd=cls.work)
        if imported.returncode != 0:
            raise AssertionError("strix-kit import failed:\n" + imported.stderr)
        cls.build_line = imported.stderr.strip().splitlines()[-1]
        built = kit(*shlex.split(cls.build_line)[1:], cwd=cls.work)
        if built.returncode != 0:
            raise AssertionError("strix-kit build failed:\n" + built.stderr)
        cls.exe = cls.work / "Harbor.exe"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def test_the_import_names_the_build_and_starts_the_jar_inside_with_the_bundled_java(self):
        self.assertEqual(shlex.split(self.build_line),
                         ["strix-kit", "build", str(self.ini), "-o", "Harbor.exe"])
        app = self.app(source=self.exe, exe_name="Harbor.exe")
        bundled = app.add_java(home_rel="jre", version_out=OPENJDK_17)
        elsewhere = Path(tempfile.mkdtemp(prefix="jdk17-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, elsewhere, True)
        other = app.add_java(home_rel=elsewhere, version_out=OPENJDK_17)
        result = app.run(env={"JAVA_HOME": other.home_win}, dialog="ok")
        self.assertEndedQuietly(result)
        self.assertEqual(other.app_runs(), [])
        (run,) = bundled.app_runs()
        argv = run["argv"]
        self.assertEqual(Path(argv[0].replace("\\", "/")).name.lower(), "javaw.exe")
        self.assertEqual(argv[argv.index("-classpath") + 1], app.exe_win)
        self.assertIn("-Xmx512m", argv)
        self.assertIn("-Dharbor.home=" + app.dir_win, [a.rstrip("\\") for a in argv])
        self.assertEqual(argv[-3:], [MAIN_CLASS, "--books", app.dir_win + "\\books"])
