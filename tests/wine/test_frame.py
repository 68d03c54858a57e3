"""The launcher's spine: its arguments, its messages, the error dialog and
the orderly end; and the secondary loader."""

from pathlib import Path

import harness
from cases import ERROR_LOG_TEXT, DIRECTORY_JVM_DAMAGED, ENV_JVM_BROKEN, NO_JVM, LauncherCase, temp_files
from config_table import ITEMS
from harness import App

BOGUS_EXE = b"this is no program\r\n"


class MessageTests(LauncherCase):
    def test_no_java_anywhere_shows_no_jvm_and_makes_no_temporary_file(self):
        before = temp_files()
        result = self.app().run(dialog="ok")
        self.assertMessage(result, NO_JVM)
        self.assertEqual(temp_files(), before)

    def test_placeholder_value_holding_the_placeholder_is_inserted_once(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "A%DEFINED_PATH%"})
        java = app.add_java("%DEFINED_PATH%")
        (java.bin / "javaw.exe").write_bytes(BOGUS_EXE)
        result = app.run(dialog="ok")
        self.assertMessage(result, DIRECTORY_JVM_DAMAGED.format("%DEFINED_PATH%"))

    def test_message_grown_past_its_buffer_is_cut(self):
        name = "V" * 2040
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "E" + name})
        java = app.add_java()
        (java.bin / "javaw.exe").write_bytes(BOGUS_EXE)
        result = app.run(env={name: java.home_win}, dialog="ok")
        self.assertMessage(result, ENV_JVM_BROKEN.format(name)[:2047])


class ArgumentTests(LauncherCase):
    """What reaches the application of the launcher's own arguments."""

    def started_command(self, cmdline=None, args=""):
        app = self.app()
        java = app.add_java()
        if cmdline is not None:
            cmdline = cmdline.replace("EXE", app.exe_win)
        # Wine does not find the program of a line that starts with blanks
        # by itself, so it is also named separately.
        result = app.run(args, cmdline=cmdline, env={"JAVA_HOME": java.home_win},
                         app_name=True)
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        return run["cmd"]

    def test_tail_after_quoted_name_and_two_blanks(self):
        cmd = self.started_command('"EXE"  -J-Xmx64m x y')
        self.assertIn('javaw.exe"  -Xmx64m -Dstrix.commFile=', cmd)
        self.assertTrue(cmd.endswith("org.orvella.desktop.Main x y"), cmd)

    def test_nothing_after_the_name_gives_an_empty_tail(self):
        cmd = self.started_command('"EXE"')
        self.assertTrue(cmd.endswith("org.orvella.desktop.Main "), cmd)

    def test_blanks_and_tabs_before_the_name_are_skipped(self):
        cmd = self.started_command(' \t"EXE" data.txt')
        self.assertTrue(cmd.endswith("Main data.txt"), cmd)


class ErrorDialogTests(LauncherCase):
    """Dialog 101 shows what the application wrote to its standard error."""

    def show_dialog(self, size, how, timeout=20):
        app = self.app()
        java = app.add_java(script=[("stderr_fill", size), "hang"])
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog=how, timeout=timeout)
        self.assertEqual(result.exit_code, 1)
        box = result.dialog
        self.assertTrue(box.closed)
        return box

    def test_large_text_shown_whole_in_a_centred_dialog(self):
        # Wine's edit control takes its time over 100,000 bytes; Windows does not.
        box = self.show_dialog(100000, "ok", timeout=90)
        self.assertEqual(box.title, "Error")
        text = box.control(ERROR_LOG_TEXT).text
        self.assertEqual(len(text), 100000)
        self.assertTrue(text.startswith("0123456789"))
        self.assertTrue(text.endswith("END\r\n"))
        self.assertEqual(box.control(0xFFFF).text, "An error occured while starting up Orvella:")
        self.assertEqual(box.control(2).text, "Ok")
        self.assert_centred(box)

    def test_every_way_of_closing_ends_with_1(self):
        for how in ("escape", "closebox"):
            with self.subTest(how=how):
                self.show_dialog(300, how)

    def assert_centred(self, box):
        left, top, right, bottom = box.rect
        width, height = box.screen
        self.assertEqual(left, int((width - (right - left)) / 2))
        self.assertEqual(top, int((height - (bottom - top)) / 2))


class LoaderTests(LauncherCase):
    """tevrin asks the shell for JRE\\bin\\javaw.exe in pomaro and ends."""

    def loader_folder(self, with_runtime):
        app = App(self, exe_name="tevrin.exe", source=harness.dist_dir() / "tevrin.exe")
        java = None
        if with_runtime:
            java = app.add_java("JRE")
            (app.path("pomaro")).mkdir()
            (app.path("pomaro", "pomaro.jar")).write_bytes(b"PK\x05\x06" + bytes(18))
        return app, java

    def test_starts_the_shipped_runtime_with_the_archive(self):
        app, java = self.loader_folder(with_runtime=True)
        for args in ("", "-J-Xmx1g ignored.txt"):
            with self.subTest(args=args):
                result = harness.run(app.exe, args, cwd=app.dir)
                self.assertEqual(result.exit_code, 0)
        runs = self.wait_for_runs(java, 2)
        for run in runs:
            self.assertEqual(run["argv"][1:],
                             ["-Dsun.java2d.noddraw=true", "-jar", "pomaro.jar"])
            self.assertTrue(run["exe"].lower().endswith("\\jre\\bin\\javaw.exe"), run["exe"])
            self.assertEqual(Path(run["cwd"].replace("\\", "/")).name.lower(), "pomaro")

    def test_elsewhere_it_starts_nothing_and_ends_with_0(self):
        app, _ = self.loader_folder(with_runtime=False)
        result = harness.run(app.exe, cwd=app.dir)
        self.assertEqual(result.exit_code, 0)
        self.assertEqual(result.dialogs, [])

    def wait_for_runs(self, java, count):
        # The loader does not wait for the runtime it asked the shell for.
        import time
        for _ in range(100):
            runs = java.invocations()
            if len(runs) >= count:
                return runs
            time.sleep(0.1)
        self.fail(f"the runtime started {len(java.invocations())} times, not {count}")
