"""The test tools themselves, without the launcher: if these fail, no other
Wine test can be trusted."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness
from harness import REG_BINARY, REG_SZ

KEY = r"HKLM\SOFTWARE\strix-selftest"

# A package made by hand for the installer helpers: one program, a document
# type, a Start-menu and a desktop shortcut, per user.
PROBE_UPGRADE_CODE = "{6A0D4C51-1E63-4E7B-9D55-2C1B0F3E7A10}"
PROBE_PRODUCT_CODES = {"1.1.0": "{6A0D4C51-1E63-4E7B-9D55-2C1B0F3E7A11}",
                       "1.0.0": "{6A0D4C51-1E63-4E7B-9D55-2C1B0F3E7A12}"}
PROBE_WXS = r"""<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{product}" UpgradeCode="{upgrade}" Name="Probe App" Version="{version}"
           Manufacturer="Strix Selftest" Language="1033" Codepage="1252">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perUser"/>
    <MajorUpgrade DowngradeErrorMessage="A newer Probe App is installed."/>
    <Media Id="1" Cabinet="probe.cab" EmbedCab="yes"/>
    <Icon Id="Probe.exe" SourceFile="Probe App/Probe App.exe"/>
    <Property Id="ARPPRODUCTICON" Value="Probe.exe"/>
    <Property Id="ARPHELPLINK" Value="https://probe.example/help"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="LocalAppDataFolder">
        <Directory Id="Programs" Name="Programs">
          <Directory Id="INSTALLDIR" Name="Probe App">
            <Component Id="Exe" Guid="6A0D4C51-1E63-4E7B-9D55-2C1B0F3E7A20">
              <File Id="ProbeExe" Source="Probe App/Probe App.exe" KeyPath="yes"/>
            </Component>
            <Directory Id="Docs" Name="docs">
              <Component Id="Doc" Guid="6A0D4C51-1E63-4E7B-9D55-2C1B0F3E7A21">
                <File Id="Doc" Source="Probe App/docs/read me.txt" KeyPath="yes"/>
              </Component>
            </Directory>
            <Component Id="Type" Guid="6A0D4C51-1E63-4E7B-9D55-2C1B0F3E7A22">
              <RegistryValue Root="HKCR" Key=".strixprobe" Type="string" Value="Strix.Probe" KeyPath="yes"/>
              <RegistryValue Root="HKCR" Key="Strix.Probe" Type="string" Value="Probe document"/>
              <RegistryValue Root="HKCR" Key="Strix.Probe\DefaultIcon" Type="string" Value="[#ProbeExe],0"/>
              <RegistryValue Root="HKCR" Key="Strix.Probe\shell\open\command" Type="string"
                             Value="&quot;[#ProbeExe]&quot; &quot;%1&quot;"/>
            </Component>
          </Directory>
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="Menu" Guid="6A0D4C51-1E63-4E7B-9D55-2C1B0F3E7A23">
          <Shortcut Id="Menu" Name="Probe App" Description="Probe" Target="[#ProbeExe]"
                    WorkingDirectory="INSTALLDIR" Icon="Probe.exe" IconIndex="0"/>
          <RegistryValue Root="HKCU" Key="Software\Strix Selftest\Probe" Name="menu" Type="integer"
                         Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
      <Directory Id="DesktopFolder">
        <Component Id="Desk" Guid="6A0D4C51-1E63-4E7B-9D55-2C1B0F3E7A24">
          <Shortcut Id="Desk" Name="Probe App" Target="[#ProbeExe]" WorkingDirectory="INSTALLDIR"
                    Icon="Probe.exe" IconIndex="0"/>
          <RegistryValue Root="HKCU" Key="Software\Strix Selftest\Probe" Name="desk" Type="integer"
                         Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1">
      <ComponentRef Id="Exe"/><ComponentRef Id="Doc"/><ComponentRef Id="Type"/>
      <ComponentRef Id="Menu"/><ComponentRef Id="Desk"/>
    </Feature>
  </Product>
</Wix>
"""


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


def probe_package(folder, version):
    """The probe package of that version, made with wixl in folder."""
    app = folder / "Probe App"
    (app / "docs").mkdir(parents=True, exist_ok=True)
    shutil.copyfile(harness.tools_dir() / "testkit.exe", app / "Probe App.exe")
    (app / "docs" / "read me.txt").write_text(version)
    wxs = folder / f"probe-{version}.wxs"
    wxs.write_text(PROBE_WXS.format(product=PROBE_PRODUCT_CODES[version],
                                    upgrade=PROBE_UPGRADE_CODE, version=version))
    msi = folder / f"probe-{version}.msi"
    done = subprocess.run(["wixl", "-o", msi.name, wxs.name], cwd=folder, capture_output=True,
                          text=True)
    if done.returncode != 0 or not msi.exists():
        raise AssertionError(f"wixl failed:\n{done.stderr}")
    return msi


class InstallerToolsTest(unittest.TestCase):
    def setUp(self):
        harness.setup()
        self.work = Path(tempfile.mkdtemp(prefix="msi-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, self.work, True)

    def test_packed_guids_are_windows_installers_key_names(self):
        # As Wine's msiexec named the key of this product.
        self.assertEqual(harness.packed_guid("{4D768819-760B-5466-99C5-7C8FAF5F4700}"),
                         "918867D4B0676645995CC7F8FAF57400")
        self.assertEqual(harness.packed_guid("4d768819-760b-5466-99c5-7c8faf5f4700"),
                         "918867D4B0676645995CC7F8FAF57400")

    def test_a_package_is_read_back_and_leaves_nothing(self):
        newer, older = probe_package(self.work, "1.1.0"), probe_package(self.work, "1.0.0")
        product = PROBE_PRODUCT_CODES["1.1.0"]
        home = harness.installer_home()
        profile_before = harness.files_under(harness.user_profile())
        self.addCleanup(harness.uninstall, product)
        self.assertEqual(harness.install(newer), harness.ERROR_SUCCESS)

        folder = harness.local_programs() / "Probe App"
        exe = folder / "Probe App.exe"
        self.assertEqual(harness.files_under(folder),
                         {"Probe App.exe", "docs", "docs/read me.txt"})
        exe_win = r"C:\users\{}\AppData\Local\Programs\Probe App\Probe App.exe".format(
            harness.user_profile().name)
        for link in (harness.start_menu_programs() / "Probe App.lnk",
                     home / "Probe App.lnk"):
            with self.subTest(link=link.name, folder=link.parent.name):
                shortcut = harness.read_shortcut(link)
                self.assertEqual(shortcut.target.lower(), exe_win.lower())
                self.assertEqual(harness.from_win(shortcut.target), exe)
                self.assertEqual(harness.from_win(shortcut.working_dir), folder)
                self.assertEqual(shortcut.icon_index, 0)
                self.assertTrue(harness.from_win(shortcut.icon_location).is_file())
        self.assertEqual(harness.read_shortcut(harness.start_menu_programs() / "Probe App.lnk")
                         .description, "Probe")
        kind = harness.file_type(".strixprobe")
        self.assertEqual((kind.prog_id, kind.description), ("Strix.Probe", "Probe document"))
        self.assertEqual(harness.from_win(kind.command.split('"')[1]), exe)
        self.assertEqual(kind.command.split('"', 2)[2], ' "%1"')
        self.assertEqual(harness.from_win(kind.icon.rsplit(",", 1)[0]), exe)

        entry = harness.uninstall_entries()[product]
        self.assertEqual({k: entry[k] for k in ("DisplayName", "Publisher", "DisplayVersion",
                                                "HelpLink")},
                         {"DisplayName": "Probe App", "Publisher": "Strix Selftest",
                          "DisplayVersion": "1.1.0", "HelpLink": "https://probe.example/help"})
        self.assertNotIn("DisplayIcon", entry)
        record = harness.product_record(product)
        self.assertEqual(record["ProductName"], "Probe App")
        self.assertTrue(harness.from_win(record["ProductIcon"]).is_file())
        self.assertEqual(harness.upgrade_code_products(PROBE_UPGRADE_CODE),
                         [harness.packed_guid(product)])

        # A program installed into the prefix runs by its C: name; it is
        # found and ended all the same (else its image stays after /x).
        running = harness.start(exe, cmdline=f'"{exe_win}" watchfolder --dir C:\\windows '
                                             "--ms 60000")
        self.assertEqual([p["pid"] for p in harness.procs(under=folder)], [running.pid])
        self.assertEqual(harness.kill_under(folder), [running.pid])
        self.assertEqual(running.wait().exit_code, 99)
        self.assertEqual(harness.prefix_win(exe).lower(), exe_win.lower())

        # Exit codes come whole (a Linux-side wine would give 1603 as 67).
        self.assertEqual(harness.install(older), harness.ERROR_INSTALL_FAILURE)
        self.assertEqual(harness.uninstall(newer), harness.ERROR_SUCCESS)
        self.assertEqual(harness.uninstall_entries().get(product), None)
        self.assertIsNone(harness.product_record(product))
        self.assertIsNone(harness.file_type(".strixprobe"))
        self.assertIsNone(harness.values(r"HKCU\Software\Strix Selftest"))
        self.assertFalse(folder.exists())
        # The home holds its keeper: msiexec /x did not take the emptied Desktop.
        self.assertEqual(harness.files_under(home) & {"Probe App.lnk"}, set())
        self.assertTrue((home / harness.HOME_KEEPER).exists())
        self.assertEqual(harness.files_under(harness.user_profile()) - profile_before,
                         {"AppData/Local/Programs", "AppData/Roaming/Microsoft/Installer"}
                         - profile_before)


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
