"""dist/windows/strix-kit.exe, the kit for Windows: the console launcher with
the kit's jar inside, made by the kit. No Windows JVM can be had here, so the
Java double stands in for Java 17 and shows how the launcher starts the kit."""

import shutil
import subprocess
import tempfile
from pathlib import Path

import harness
from cases import NO_JVM, LauncherCase

KIT_EXE = harness.dist_dir() / "windows" / "strix-kit.exe"
MAIN_CLASS = "org.strix.kit.cli.Main"
OPENJDK_17 = b'openjdk version "17.0.3" 2022-04-19\nOpenJDK Runtime Environment (build 17.0.3+7)\n'
JAVA_8 = b'java version "1.8.0_292"\nJava(TM) SE Runtime Environment (build 1.8.0_292-b10)\n'
# Paths as a user gives them: with a blank, and in scripts the ANSI code page lacks.
ARGUMENTS = ["build", "C:\\Harbor Data\\harbor.ini", "-o", "D:\\Построй\\Gästebuch-港口.exe",
             "--base", "C:\\x\\launcher.exe"]
COMMAND_LINE = ('build "C:\\Harbor Data\\harbor.ini" -o "D:\\Построй\\Gästebuch-港口.exe" '
                '--base C:\\x\\launcher.exe')


class WindowsKitTests(LauncherCase):
    def test_the_jar_inside_is_the_kit(self):
        # This machine's JDK takes the exe as the classpath, as Java on Windows will.
        done = subprocess.run(["java", "-cp", str(KIT_EXE), MAIN_CLASS, "--help"],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("strix-kit build", done.stdout)

    def kit_with_java(self, version_out, script=()):
        app = self.app(source=KIT_EXE, exe_name="strix-kit.exe")
        # A Java home outside the kit's folder, so only JAVA_HOME can find it.
        home = Path(tempfile.mkdtemp(prefix="jdk-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, home, True)
        java = app.add_java(home_rel=home, version_out=version_out, javaw=False,
                            script=list(script))
        return app, java

    def test_starts_the_kit_jar_inside_with_the_arguments_and_gives_back_its_code(self):
        app, java = self.kit_with_java(OPENJDK_17, [("exit", 3)])
        result = app.run(COMMAND_LINE, env={"JAVA_HOME": java.home_win}, pass_std=True,
                         utf8=True)
        self.assertFalse(result.timed_out, "the kit did not end")
        self.assertEqual(result.exit_code, 3, result.child_output)
        (run,) = java.app_runs()
        argv = harness.split_command_line(run["cmdw"])
        self.assertEqual(Path(argv[0].replace("\\", "/")).name.lower(), "java.exe")
        self.assertEqual(argv[argv.index("-classpath") + 1].lower(), app.exe_win.lower())
        self.assertEqual(argv[-len(ARGUMENTS) - 1:], [MAIN_CLASS] + ARGUMENTS)
        self.assertTrue(run["stdin"] and run["stdout"] and run["stderr"],
                        "Java did not get the kit's standard handles")

    def test_java_older_than_11_is_passed_over(self):
        app, java = self.kit_with_java(JAVA_8)
        result = app.run("--help", env={"JAVA_HOME": java.home_win}, pass_std=True)
        self.assertFalse(result.timed_out, "the kit did not end")
        self.assertEqual(result.exit_code, 1)
        self.assertEqual(java.app_runs(), [])
        self.assertSaysWhatTheKitNeeds(result.child_output)

    def test_without_java_the_kit_says_what_it_needs(self):
        app = self.app(source=KIT_EXE, exe_name="strix-kit.exe")
        result = app.run("--help", pass_std=True)
        self.assertFalse(result.timed_out, "the kit did not end")
        self.assertEqual(result.exit_code, 1)
        self.assertSaysWhatTheKitNeeds(result.child_output)

    def assertSaysWhatTheKitNeeds(self, output):
        # The kit's own words: the launcher's default names a variable the kit does not read.
        self.assertIn(b"strix-kit needs Java 11 or later", output)
        self.assertIn(b"set JAVA_HOME to its folder", output)
        self.assertNotIn(b"STRIX_JAVA_HOME", output)
        self.assertNotIn(NO_JVM.split("\n")[0].encode("ascii"), output)
