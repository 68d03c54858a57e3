"""The test tools themselves, without the launcher: if these fail, no other
Wine test can be trusted."""

import shutil
import unittest

import harness
from harness import REG_BINARY, REG_SZ

KEY = r"HKLM\SOFTWARE\strix-selftest"


class ToolsTest(unittest.TestCase):
    def setUp(self):
        # A copy of testkit stands in for the launcher: it has a string table.
        self.app = harness.App(self, exe_name="probe.exe",
                               source=harness.tools_dir() / "testkit.exe")

    def double(self, **kw):
        java = self.app.add_java(**kw)
        return java, java.bin / "java.exe"

    def test_double_records_how_it_was_started(self):
        java, exe = self.double()
        cwd = self.app.path("work dir")
        cwd.mkdir()
        cases = [
            (None, "", "app"),
            (harness.SW_SHOWMINNOACTIVE, ' -Dx="a b"  Main\t"q\\"uote" ', "app"),
            (harness.SW_HIDE, "-Xmx8m -version", "version"),
            # After the main class, -version belongs to the application.
            (harness.SW_SHOWNORMAL, "-cp .;lib Main -version \xe9", "app"),
        ]
        for show, args, mode in cases:
            with self.subTest(show=show, args=args):
                java.log_path.unlink(missing_ok=True)
                result = harness.run(exe, args, show=show, cwd=cwd)
                self.assertEqual(result.exit_code, 0)
                [seen] = java.invocations()
                expected = '"' + harness.to_win(exe) + '"' + (" " + args if args else "")
                self.assertEqual(seen["cmd_bytes"], expected.encode("cp1252"))
                self.assertEqual(seen["cwd"], harness.to_win(cwd))
                self.assertEqual(seen["exe"], harness.to_win(exe))
                self.assertEqual((seen["flags"], seen["show"]),
                                 (0, 0) if show is None else (1, show))
                self.assertEqual((seen["stdin"], seen["stdout"], seen["stderr"]),
                                 (False, False, False))
                self.assertEqual(seen["mode"], mode)
        # A command line that does not start with the program needs its name apart.
        java.log_path.unlink()
        odd = ' \t"' + harness.to_win(exe) + '" x'
        self.assertEqual(harness.run(exe, cmdline=odd, app_name=True).exit_code, 0)
        self.assertEqual(java.invocations()[0]["cmd"], odd)

    def test_double_answers_version(self):
        odd = b'java version "1.5.0"\x00\xff\tend'
        cases = [
            ({}, harness.DEFAULT_VERSION_OUT, 0, False),
            ({"version_exit": 3}, odd, 3, False),
            ({"version_crash": 1}, odd, 0xC0000005, False),
            ({"version_hang": 1}, odd, None, True),
        ]
        for extra, out, code, hangs in cases:
            with self.subTest(extra=extra):
                java, exe = self.double(home_rel=f"jre{len(self.app.javas)}", version_out=out,
                                        extra=extra)
                result = harness.run(exe, "-version", pass_std=True, timeout=2 if hangs else 20)
                self.assertEqual((result.exit_code, result.timed_out), (code, hangs))
                self.assertEqual(result.child_output, b"" if hangs else out)
                self.assertEqual(len(java.version_runs()), 1)

    def test_double_plays_script(self):
        comm = self.app.path("comm.txt")
        cases = [
            ([("comm", b"\x01one\r\n"), ("comm", b"\x02two\x00"), ("exit", 5)],
             b"start\n\x01one\r\n\x02two\x00", b"", 5),
            (["hold", ("comm", "held"), ("stderr", b"E\t1\n"), ("stdout", "O")],
             b"start\nheld", b"E\t1\nO", 0),
            ([("stderr_fill", 20)], b"start\n", b"012345678901234END\r\n", 0),
            (["hold", "delete_comm"], None, b"", 0),
        ]
        for script, comm_after, output, code in cases:
            with self.subTest(script=script):
                java, exe = self.double(script=script)
                comm.write_bytes(b"start\n")
                args = f'-Dstrix.commFile="{harness.to_win(comm)}" -cp . Main'
                result = harness.run(exe, args, pass_std=True)
                self.assertEqual(result.exit_code, code)
                self.assertEqual(comm.read_bytes() if comm.exists() else None, comm_after)
                self.assertEqual(result.child_output, output)

    def test_double_log_keeps_concurrent_lines(self):
        java, exe = self.double()
        running = [harness.start(exe, f"-cp . Main n{i}") for i in range(20)]
        for r in running:
            self.assertEqual(r.wait().exit_code, 0)
        seen = sorted(i["argv"][-1] for i in java.invocations())
        self.assertEqual(seen, sorted(f"n{i}" for i in range(20)))

    def test_window_is_listed_and_captured(self):
        java, exe = self.double(script=[("window", "Probe Window"), "hang"])
        running = harness.start(exe, "Main")
        [window] = harness.windows(pid=running.pid, cls="JavadWindow", wait=10)
        self.assertEqual((window["title"], window["visible"]), ("Probe Window", True))
        left, top, right, bottom = window["rect"]
        self.assertEqual((right - left, bottom - top), (300, 200))
        image = harness.capture(window["hwnd"])
        self.assertEqual((image.width, image.height), (300, 200))
        # The client area is painted with the window colour, white by default.
        self.assertEqual(image.pixel(150, 120), (255, 255, 255))
        self.assertEqual(harness.kill_under(java.home), [running.pid])
        self.assertEqual(running.wait().exit_code, 99)

    def test_message_box_is_read_and_closed(self):
        for how in ("ok", "escape", "closebox"):
            with self.subTest(how=how):
                java, exe = self.double(home_rel="jre-" + how,
                                        script=[("msgbox", "Line one\nline two"), ("exit", 4)])
                result = harness.run(exe, "Main", dialog=how)
                self.assertEqual(result.exit_code, 4)
                self.assertEqual(result.dialog.title, "javad")
                self.assertEqual(result.dialog.message, "Line one\nline two")
                self.assertEqual(len(result.dialog.buttons), 1)
                self.assertTrue(result.dialog.closed)
        # A program that ends without a dialog ends the wait for one.
        result = harness.run(exe, "-version", dialog="ok")
        self.assertEqual((result.exit_code, result.dialog), (0, None))

    def test_registry_values_round_trip(self):
        key = KEY + r"\with/slash"
        harness.reg_del(KEY)
        self.addCleanup(harness.reg_del, KEY)
        cases = [
            # name, type, bytes written, as RegQueryValueExA reads them, as stored
            # Stored without a terminator; Wine writes one after it, uncounted.
            ("plain", REG_SZ, b"abc", b"abc", "abc".encode("utf-16-le")),
            ("", REG_SZ, b"d\xe9f\0", b"d\xe9f\0", "d\xe9f\0".encode("utf-16-le")),
            ("bin", REG_BINARY, b"\x00\xff\x10\x20", b"\x00\xff\x10\x20", b"\x00\xff\x10\x20"),
        ]
        for name, kind, data, narrow, wide in cases:
            with self.subTest(name=name):
                harness.reg_set(key, name, kind, data)
                self.assertEqual(harness.reg_get(key, name), (kind, narrow))
                self.assertEqual(harness.reg_get(key, name, wide=True), (kind, wide))
        self.assertEqual(harness.reg_values(key),
                         {name: (kind, narrow) for name, kind, _, narrow, _ in cases})
        self.assertEqual(harness.reg_keys(KEY), ["with/slash"])
        harness.reg_del(key, "bin")
        self.assertIsNone(harness.reg_get(key, "bin"))
        harness.reg_del(KEY)
        self.assertIsNone(harness.reg_keys(KEY))
        self.assertIsNone(harness.reg_get(key, "plain"))

    def test_several_keys_go_in_one_call_and_absent_ones_are_fine(self):
        keys = [KEY + "\\one\\deep", KEY + "\\two", KEY + "\\never"]
        self.addCleanup(harness.reg_del, KEY)
        for key in keys[:2]:
            harness.reg_set(key, "v", REG_SZ, b"x")
        harness.reg_set(KEY + "\\kept", "v", REG_SZ, b"y")
        harness.reg_del_trees(KEY + "\\one", *keys[1:])
        self.assertEqual(harness.reg_keys(KEY), ["kept"])
        # A key without a subkey (a whole hive) is refused before anything goes.
        with self.assertRaises(AssertionError):
            harness.reg_del_trees(KEY + "\\kept", "HKLM")
        self.assertEqual(harness.reg_get(KEY + "\\kept", "v"), (REG_SZ, b"y"))

    def test_string_table_edits_keep_neighbours(self):
        exe = self.app.exe
        long_text = "".join(chr(ord("a") + i % 26) for i in range(2047))
        steps = [
            ({4001: "caf\xe9", 4017: b"next block"},
             {4000: b"selftest", 4001: b"caf\xe9", 4002: b"", 4017: b"next block"}),
            ({4000: long_text, 4001: None},
             {4000: long_text.encode(), 4001: b"", 4017: b"next block"}),
        ]
        for items, expected in steps:
            self.app.set_items(items)
            for id, text in expected.items():
                with self.subTest(items=sorted(items), id=id):
                    loaded = harness.loadstring(exe, id)
                    self.assertEqual((loaded.length, loaded.data), (len(text), text))
        cut = harness.loadstring(exe, 4000, capacity=10)
        self.assertEqual((cut.data, cut.wide_length, cut.guard_intact),
                         (long_text[:9].encode(), 2047, True))


class PrefixArchitectureTest(unittest.TestCase):
    def test_a_prefix_of_the_other_architecture_is_not_taken(self):
        self.assertEqual(harness.prefix_architecture(harness.PREFIX), harness.ARCH)
        other = {"win32": "win64", "win64": "win32"}[harness.ARCH]
        for arch, ready in ((harness.ARCH, True), (other, False)):
            with self.subTest(arch=arch):
                folder = harness.TMP / f"fake-prefix-{arch}"
                folder.mkdir(parents=True, exist_ok=True)
                self.addCleanup(shutil.rmtree, folder, True)
                (folder / "system.reg").write_text(
                    f"WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
                    f"#arch={arch}\n")
                (folder / ".strix-ready").touch()
                self.assertEqual(harness.prefix_ready(folder), ready)

    def test_the_64_bit_double_is_a_64_bit_program(self):
        java = self.double_home(bits=64)
        header = (java.bin / "java.exe").read_bytes()[:4096]
        pe = int.from_bytes(header[0x3C:0x40], "little")
        self.assertEqual(header[pe:pe + 6], b"PE\0\0\x64\x86")

    def double_home(self, bits):
        home = harness.TMP / f"double{bits}"
        self.addCleanup(shutil.rmtree, home, True)
        return harness.Java(home, bits=bits)


if __name__ == "__main__":
    unittest.main()
