"""Starting the application: classpath, command line, log files, working
directory, the start-up watch and the communication file."""

import os
import re
import time

import harness
from cases import (CLASSPATH_MISSING, ENV_UNDEFINED, ERROR_LOG_TEXT, INTERNAL, INTERNAL_ERROR, PENDING_FILES, STATUS_BOX,
                   WRONG_PARAMETERS, LauncherCase, SplashCase, temp_files)
from config_table import ITEMS
from harness import REG_SZ

COMM_FILE = re.compile(r'-Dstrix\.commFile="(C:\\users\\[^\\"]+\\Temp\\str[0-9A-Fa-f]+\.tmp)"',
                       re.IGNORECASE)
# An application that outlives any start: the test's clean-up ends it.
STAY = "sleep 60000"


def archives_in_search_order(folder, extension):
    """Directory searches return entries in the file system's own order."""
    return [n for n in os.listdir(folder) if n.lower().endswith("." + extension)]


class LaunchCase(LauncherCase):
    def app_run(self, java):
        (run,) = java.app_runs()
        return run


class CommandLineTests(LaunchCase):
    def test_this_builds_exact_command_line(self):
        app, java, result = self.launch(files=["lib/App.jar", "lib/util.jar", "lib/extra.ZIP",
                                               "lib/notes.txt"])
        self.assertEndedQuietly(result)
        cmd = self.app_run(java)["cmd"]
        comm = COMM_FILE.search(cmd)
        self.assertIsNotNone(comm, cmd)
        home = app.dir_win.lower()
        lib = home + "\\lib"
        archives = archives_in_search_order(app.path("lib"), "jar") + \
            archives_in_search_order(app.path("lib"), "zip")
        classpath = lib + ";" + "".join(f"{lib}\\{a.lower()};" for a in archives) + home
        expected = (f'"{java.home_win.lower()}\\bin\\javaw.exe"  -Dstrix.commFile="{comm[1]}"'
                    f' -classpath "{classpath}" org.orvella.desktop.Main ')
        self.assertEqual(cmd, expected)

    def test_configured_and_passed_through_parts_in_place(self):
        _, java, result = self.launch({ITEMS.VM_PARAMETERS: "-Xms8m -Dq=1",
                                       ITEMS.APP_ARGUMENTS: "--mode fast"},
                                      args='-J-Xmx64m -J-Dx="a b" "my file.txt" -J-no')
        self.assertEndedQuietly(result)
        cmd = self.app_run(java)["cmd"]
        self.assertIn('javaw.exe" -Xms8m -Dq=1 -Xmx64m -Dx="a b" -Dstrix.commFile=', cmd)
        self.assertTrue(cmd.endswith(' org.orvella.desktop.Main --mode fast "my file.txt" -J-no'),
                        cmd)

    def test_passthrough_off_gives_every_argument_to_the_application(self):
        _, java, result = self.launch({ITEMS.ALLOW_VM_PASSTHROUGH: "0"}, args="-J-Xmx256m data.txt")
        self.assertEndedQuietly(result)
        self.assertTrue(self.app_run(java)["cmd"].endswith("Main -J-Xmx256m data.txt"))

    def test_malformed_vm_arguments(self):
        for args in ("-J -Xmx256m", '-J-Dx="a b', "-J-Dx='a b"):
            with self.subTest(args=args):
                before = temp_files()
                _, java, result = self.launch(args=args)
                self.assertMessage(result, WRONG_PARAMETERS)
                self.assertEqual(java.app_runs(), [])
                self.assertEqual(temp_files(), before, "the communication file was left")

    def test_long_scanned_classpath_starts_whole(self):
        names = [f"lib/module-{i:03d}-with-a-rather-long-descriptive-name.jar" for i in range(60)]
        _, java, result = self.launch(files=names)
        self.assertEndedQuietly(result)
        cmd = self.app_run(java)["cmd"]
        self.assertGreater(len(cmd), 2047)
        for name in names:
            self.assertIn(name.split("/")[1] + ";", cmd)
        self.assertTrue(cmd.endswith("org.orvella.desktop.Main "))

    def test_command_line_beyond_what_windows_accepts_is_refused(self):
        # Names short enough that every full path stays within MAX_PATH, which
        # a directory search by the A functions needs under Wine.
        names = [f"lib/{'m' * 100}-{i:03d}.jar" for i in range(400)]
        _, java, result = self.launch(files=names)
        self.assertMessage(result, INTERNAL_ERROR.format(INTERNAL.COMMAND_LINE_TOO_LONG))
        self.assertEqual(java.app_runs(), [])


class ClasspathTests(LaunchCase):
    def test_required_entries(self):
        # (classpath, files, variables, message or None)
        cases = [
            ("D1missing;", [], {}, CLASSPATH_MISSING.format("missing")),
            ("A1.\\lib\\a.jar;", [], {}, CLASSPATH_MISSING.format(".\\lib\\a.jar")),
            ("S1lib;", ["lib/readme.txt"], {}, CLASSPATH_MISSING.format("lib")),
            ("S1nowhere;", [], {}, CLASSPATH_MISSING.format("nowhere")),
            ("S1lib;", ["lib/only.zip"], {}, None),
            ("E1FOO;", [], {}, ENV_UNDEFINED.format("FOO")),
            ("E1FOO;", [], {"FOO": "a;b"}, None),
            ("D0missing;E0FOO;S0nowhere;x1lib;", [], {}, None),
        ]
        for classpath, files, env, message in cases:
            with self.subTest(classpath=classpath, files=files, env=env):
                before = temp_files()
                _, java, result = self.launch({ITEMS.CLASSPATH: classpath}, files=files, env=env)
                if message is None:
                    self.assertEndedQuietly(result)
                else:
                    self.assertMessage(result, message)
                    self.assertEqual(java.app_runs(), [])
                    self.assertEqual(temp_files(), before, "the communication file was left")

    def test_environment_entries_keep_their_text(self):
        _, java, result = self.launch({ITEMS.CLASSPATH: "E0FOO;E0BAR;D0Lib"},
                                      env={"FOO": "C:\\Mixed\\Case;x", "BAR": "y;"})
        self.assertEndedQuietly(result)
        classpath = self.app_run(java)["argv"][3]
        self.assertTrue(classpath.startswith("C:\\Mixed\\Case;x;y;"), classpath)
        self.assertTrue(classpath.endswith("\\lib"), classpath)


class RedirectionTests(LaunchCase):
    def test_log_files_created_empty_beside_the_launcher(self):
        app = self.app()
        app.path("error.log").write_bytes(b"old text\r\n")
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, cwd=harness.TMP, dialog="ok")
        self.assertEndedQuietly(result)
        self.assertEqual(app.path("error.log").read_bytes(), b"")
        self.assertEqual(app.path("output.log").read_bytes(), b"")
        run = self.app_run(java)
        self.assertEqual((run["flags"], run["stdin"], run["stdout"], run["stderr"]),
                         (0x100, False, True, True))

    def test_standard_handles_follow_the_flags(self):
        cases = (({ITEMS.REDIRECT_STDERR: "0", ITEMS.REDIRECT_STDOUT: "0"}, 0, False, False),
                 ({ITEMS.REDIRECT_STDOUT: "0"}, 0x100, False, True),
                 ({ITEMS.REDIRECT_STDERR: "0"}, 0x100, True, False))
        for items, flags, stdout, stderr in cases:
            with self.subTest(items=items):
                _, java, result = self.launch(items)
                self.assertEndedQuietly(result)
                run = self.app_run(java)
                self.assertEqual((run["flags"], run["stdout"], run["stderr"]),
                                 (flags, stdout, stderr))

    def test_unwritable_error_log_ends_with_code_4(self):
        app = self.app()
        app.path("error.log").mkdir()
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
        self.assertMessage(result, INTERNAL_ERROR.format(INTERNAL.LOG_FILE_NOT_CREATED))
        self.assertEqual(java.app_runs(), [])

    def test_working_directory(self):
        for value, expected in ((None, "tmp"), ("Work", "app")):
            with self.subTest(value=value):
                app = self.app({ITEMS.WORKING_DIRECTORY: value})
                app.path("work").mkdir()
                java = app.add_java()
                result = app.run(env={"JAVA_HOME": java.home_win}, cwd=harness.TMP)
                self.assertEndedQuietly(result)
                cwd = self.app_run(java)["cwd"].rstrip("\\")
                want = harness.to_win(harness.TMP) if expected == "tmp" else \
                    app.dir_win.lower() + "\\work"
                self.assertEqual(cwd, want)


class WatchTests(LaunchCase):
    def test_ends_of_the_watch(self):
        # (why, script, items, exit code, dialog text or None, ends before Java).
        # An application that should outlive the launcher sleeps far longer
        # than any start takes; it is ended when the test is over.
        cases = [
            ("quit message", [("comm", "Q|"), STAY], None, 0, None, True),
            ("quit with text", [("comm", "Qanything|"), STAY], None, 0, None, True),
            ("visible window", ["window App", STAY], None, 0, None, True),
            ("window ignored when off", ["window App", "sleep 700"],
             {ITEMS.EXIT_ON_APP_WINDOW: "0"}, 0, None, False),
            ("process ended", [], None, 0, None, False),
            ("ended with code 259", [("exit", 259)], None, 0, None, False),
            ("error text while running", [("stderr", "broken\r\n"), STAY], None, 1,
             "broken\r\n", True),
            ("error text at the end", [("stderr", "late"), ("exit", 3)], None, 1, "late", False),
            ("error log switched off", [("stderr", "late")], {ITEMS.SHOW_ERROR_LOG: "0"}, 0, None,
             False),
            ("window wins over error text", ["window App", ("stderr", "x"), STAY],
             None, 0, None, True),
        ]
        for why, script, items, code, text, before_java in cases:
            with self.subTest(why):
                _, java, result = self.launch(items, script=script, timeout=30)
                self.assertEqual(result.exit_code, code)
                if text is None:
                    self.assertEqual(result.dialogs, [])
                else:
                    self.assertEqual(result.dialog.control(ERROR_LOG_TEXT).text, text)
                if before_java:
                    self.assertEndedBeforeJava(result, java)
                else:
                    self.assertEndedAfterJava(result, java)

    def test_quit_leaves_the_application_running_and_deletes_the_file(self):
        app, java, result = self.launch(script=[("comm", "MUp|Q|"), "sleep 3000"])
        self.assertEndedQuietly(result)
        self.assertTrue(harness.procs(under=java.home), "the application was ended")
        comm = COMM_FILE.search(self.app_run(java)["cmd"])[1]
        self.assertFalse(os.path.exists(self.linux_temp(comm)))

    def test_content_past_8191_bytes_is_never_read(self):
        filler = "M" + "x" * 8187 + "|"  # 8189 bytes
        for tail, ended_by_quit in (("Q|", True), ("MaQ|", False)):
            with self.subTest(tail=tail):
                _, java, result = self.launch(script=[("comm", filler + tail), "sleep 2500"])
                self.assertEndedQuietly(result)
                if ended_by_quit:
                    self.assertEndedBeforeJava(result, java)
                else:
                    self.assertEndedAfterJava(result, java)

    def linux_temp(self, windows_path):
        user_part = windows_path.split("\\", 3)[3]  # users\<name>\Temp\strX.tmp
        return str(harness.PREFIX / "drive_c" / "users" / user_part.replace("\\", "/"))


class StatusTests(SplashCase):
    def test_status_message_draws_like_a_configured_status_text(self):
        _, sent = self.start_watching(script=[("comm", "MHello|MWor"), "sleep 300",
                                              ("comm", "ld|"), "sleep 4000"])
        time.sleep(1.5)
        by_message = self.capture_splash(sent)
        _, configured = self.start_watching({ITEMS.STATUS_TEXT: "World"})
        by_item = self.capture_splash(configured)
        left, top, right, bottom = STATUS_BOX
        for y in range(top, bottom):
            self.assertEqual(by_message.rows[y][3 * left:3 * right],
                             by_item.rows[y][3 * left:3 * right], f"row {y}")


class PendingFileTests(LaunchCase):
    def test_held_file_is_recorded_then_purged_at_the_next_start(self):
        app, java, result = self.launch(script=["hold", ("comm", "Q|"), "sleep 1500"])
        self.assertEndedQuietly(result)
        comm = COMM_FILE.search(self.app_run(java)["cmd"])[1]
        values = harness.reg_values(PENDING_FILES)
        self.assertEqual(list(values), ["file0"])
        self.assertEqual(values["file0"][1].rstrip(b"\0"), comm.encode())
        time.sleep(2)  # the application lets go of the file
        harness.run(self.app().exe, dialog="ok")
        self.assertEqual(harness.reg_values(PENDING_FILES), {})
        self.assertFalse(os.path.exists(WatchTests.linux_temp(None, comm)))

    def test_new_record_takes_the_smallest_free_number(self):
        kept = self.app()
        for name in ("file0", "file2"):
            folder = kept.path(name)
            folder.mkdir()  # a folder is never deleted as a file, so it stays
            harness.reg_set(PENDING_FILES, name, REG_SZ, harness.to_win(folder))
        _, _, result = self.launch(script=["hold", ("comm", "Q|"), "sleep 1000"])
        self.assertEndedQuietly(result)
        self.assertEqual(sorted(harness.reg_values(PENDING_FILES)), ["file0", "file1", "file2"])
