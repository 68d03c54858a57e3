"""A new application from nothing: `strix-kit init`, `strix-kit build`, and
the launcher starts the application under Wine with today's Java."""

import shutil
import subprocess
import tempfile
import zipfile
from pathlib import Path

import harness
from cases import LauncherCase

KIT = harness.dist_dir() / "strix-kit"
OPENJDK_17 = b'openjdk version "17.0.3" 2022-04-19\nOpenJDK Runtime Environment (build 17.0.3+7)\n'
MAIN_CLASS = "org.harbor.ledger.Main"


def init_and_build(work, exe):
    """strix-kit init, then build, in WORK; a build that warns fails."""
    ini = work / "harbor.ini"
    for args in (["init", ini, "--name", "Harbor Ledger", "--main-class", MAIN_CLASS],
                 ["build", ini, "-o", exe, "--base", harness.dist_dir() / "launcher.exe"]):
        done = subprocess.run([str(KIT)] + [str(a) for a in args], capture_output=True,
                              text=True)
        if done.returncode != 0:
            raise AssertionError(f"strix-kit {args[0]} failed:\n{done.stderr}")
        if args[0] == "build" and done.stderr != f"wrote {exe}\n":
            raise AssertionError("strix-kit build warned:\n" + done.stderr)


class KitInitTests(LauncherCase):
    @classmethod
    def setUpClass(cls):
        harness.setup()
        cls.work = Path(tempfile.mkdtemp(prefix="kit-init-", dir=harness.TMP))
        cls.exe = cls.work / "HarborLedger.exe"
        # The INI requires lib beside the launcher: the jars go there before the build.
        (cls.work / "lib").mkdir()
        init_and_build(cls.work, cls.exe)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def new_app(self):
        app = self.app(source=self.exe, exe_name="HarborLedger.exe")
        app.path("lib").mkdir()
        app.path("lib", "harbor-ledger.jar").write_bytes(b"PK")
        return app

    def test_the_application_starts_with_java_17_in_java_home(self):
        app = self.new_app()
        runtime = Path(tempfile.mkdtemp(prefix="jdk17-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, runtime, True)
        java = app.add_java(home_rel=runtime, version_out=OPENJDK_17)
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        argv = run["argv"]
        self.assertEqual(Path(argv[0].replace("\\", "/")).name.lower(), "javaw.exe")
        self.assertEqual(argv[-1], MAIN_CLASS)
        self.assertEqual(argv[argv.index("-classpath") + 1],
                         app.dir_win.lower() + "\\lib\\harbor-ledger.jar")

    def test_a_runtime_bundled_beside_the_launcher_comes_first(self):
        app = self.new_app()
        bundled = app.add_java(home_rel="jre", version_out=OPENJDK_17)
        elsewhere = Path(tempfile.mkdtemp(prefix="jdk17-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, elsewhere, True)
        other = app.add_java(home_rel=elsewhere, version_out=OPENJDK_17)
        result = app.run(env={"JAVA_HOME": other.home_win}, dialog="ok")
        self.assertEndedQuietly(result)
        self.assertEqual(len(bundled.app_runs()), 1)
        self.assertEqual(other.app_runs(), [])


class KitInitJarInsideTests(LauncherCase):
    """The application's jar beside the INI goes inside: the launcher is the one file to ship."""

    @classmethod
    def setUpClass(cls):
        harness.setup()
        cls.work = Path(tempfile.mkdtemp(prefix="kit-init-jar-", dir=harness.TMP))
        cls.exe = cls.work / "HarborLedger.exe"
        with zipfile.ZipFile(cls.work / "Harbor Ledger.jar", "w") as jar:
            jar.writestr("org/harbor/ledger/readme.txt", "a jar of the test's making")
        init_and_build(cls.work, cls.exe)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_starts_with_no_lib_folder(self):
        app = self.app(source=self.exe, exe_name="HarborLedger.exe")
        self.assertFalse(app.path("lib").exists())
        java = app.add_java(home_rel="jre", version_out=OPENJDK_17)
        result = app.run(dialog="ok")
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        argv = run["argv"]
        self.assertEqual(argv[-1], MAIN_CLASS)
        self.assertEqual(argv[argv.index("-classpath") + 1].lower(), app.exe_win.lower())
