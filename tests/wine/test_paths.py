"""Configured paths are anchored at the launcher's own folder, made absolute
and lower-cased (A to Z only), as the classpath on the Java command line and
the log files show."""

import harness
from cases import CLASSPATH_MISSING, LauncherCase
from config_table import ITEMS


class PathTests(LauncherCase):
    def classpath_of(self, app, java, **kw):
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok", **kw)
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        return run["argv"][3]

    def test_program_name_quoted_or_not_anchors_relative_paths(self):
        app = self.app({ITEMS.CLASSPATH: "D0.\\.\\lib;D0.\\.;D0\\lib;D0Lib\\Sub;"})
        java = app.add_java()
        home = app.dir_win.lower()
        expected = f"{home}\\lib;{home};{home}\\lib;{home}\\lib\\sub"
        for cmdline in (f'"{app.exe_win}" x', f"{app.exe_win} x"):
            with self.subTest(cmdline=cmdline):
                self.assertEqual(self.classpath_of(app, java, cmdline=cmdline, cwd=harness.TMP),
                                 expected)
                java.log_path.unlink()

    def test_absolute_path_is_normalised_but_not_prefixed(self):
        app = self.app({ITEMS.CLASSPATH: "D0C:\\Shared\\.\\Lib;D0\"C:\\Quoted;"})
        java = app.add_java()
        shared, quoted = self.classpath_of(app, java, cwd=harness.TMP).split(";")
        self.assertEqual(shared, "c:\\shared\\lib")
        # The quoted path gets no launcher folder in front; the full-path
        # function then takes the quote for a relative name of its own.
        self.assertEqual(quoted, harness.to_win(harness.TMP).lower() + '"c:\\quoted')

    def test_only_a_to_z_are_lower_cased(self):
        app = self.app({ITEMS.CLASSPATH: "D0Caf\xc9 \xc0 LIB;"})
        java = app.add_java()
        classpath = self.classpath_of(app, java)
        self.assertTrue(classpath.endswith("\\caf\xc9 \xc0 lib"), classpath)

    def test_bare_program_name_anchors_at_the_current_directory(self):
        app = self.app()
        java = app.add_java()
        elsewhere = self.app()  # another folder, the launcher's current directory
        result = app.run(cmdline="launcher.exe", app_name=True, cwd=elsewhere.dir,
                         env={"JAVA_HOME": java.home_win})
        self.assertEndedQuietly(result)
        self.assertTrue(elsewhere.path("error.log").exists())
        self.assertFalse(app.path("error.log").exists())

    def test_directory_probe_with_and_without_trailing_backslash(self):
        for operand, found in (("lib", True), ("lib\\", False)):
            with self.subTest(operand=operand):
                app = self.app({ITEMS.CLASSPATH: f"D1{operand};"})
                app.path("lib").mkdir()
                java = app.add_java()
                result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
                if found:
                    self.assertEndedQuietly(result)
                else:
                    self.assertMessage(result, CLASSPATH_MISSING.format(operand))
