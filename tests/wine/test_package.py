"""Installers made by strix-kit package, installed by Wine's msiexec: what
lands where, the installed launcher starting the bundled runtime, documents
opened through their file type (and handed over to a running application),
upgrades, refused downgrades, rebuilt versions, per-machine installs and an
uninstall that leaves nothing behind. The runtime is the Java double."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness
from cases import LauncherCase, wait_until
from config_table import ITEMS, load

KIT = harness.dist_dir() / "strix-kit"
APP = "Harbor Ledger"
COMPANY = "Harbor Co"
SUPPORT_URL = "https://harbor.example/support"
TYPES = (".hlg", ".hlgx")
TYPE_DESCRIPTION = "Harbor Ledger document"
INSTANCE = "harbor-ledger-package"
# The application listens for second starts and stays until ended.
SCRIPT = ["window Harbor", "listen", "hang"]
OLD_ONLY_JAR = "ledger-import-1.2.jar"
INI_KEYS = {row.id: row.key for row in load()[0]}
# What msiexec makes for itself in a profile and keeps after the last
# product is gone.
MSIEXEC_OWN = {"AppData/Local/Programs", "AppData/Roaming/Microsoft/Installer"}
WAIT_SECONDS = 30


def empty_jar():
    """The smallest zip: an end-of-central-directory record alone."""
    return b"PK\x05\x06" + b"\0" * 18


def write_project(folder, version, scope="user", old_only_jar=False, desktop=True):
    """An application's sources as the kit reads them: the INI, its jars,
    a README and a runtime folder holding the Java double. The INI's path."""
    folder.mkdir(parents=True, exist_ok=True)
    libs = folder / "libs"
    libs.mkdir(exist_ok=True)
    (libs / "harbor-ledger.jar").write_bytes(empty_jar())
    (libs / "ledger-core.jar").write_bytes(empty_jar() + version.encode())
    if old_only_jar:
        (libs / OLD_ONLY_JAR).write_bytes(empty_jar())
    (folder / "README.txt").write_text(f"Harbor Ledger {version}\n")
    harness.Java(folder / "runtime", script=SCRIPT)
    # A folder is installed even when empty, as the zip holds it.
    (folder / "runtime" / "conf" / "empty").mkdir(parents=True, exist_ok=True)
    launcher = {ITEMS.APP_NAME: APP, ITEMS.MAIN_CLASS: "harbor.Main", ITEMS.SHOW_SPLASH: "0",
                ITEMS.SINGLE_INSTANCE: INSTANCE, ITEMS.FORWARD_SECOND_STARTS: "1",
                ITEMS.SUPPORT_URL: SUPPORT_URL}
    lines = ["[launcher]"] + [f"{INI_KEYS[id]} = {value}" for id, value in launcher.items()]
    lines += ["", "[splash]", "", "[version]", f"productName = {APP}",
              f"productVersion = {version}", f"companyName = {COMPANY}",
              "", "[package]", "lib = libs/*.jar", "files = README.txt", "runtime = runtime",
              f"scope = {scope}", "fileTypes = " + ", ".join(TYPES),
              f"fileTypeDescription = {TYPE_DESCRIPTION}"]
    if desktop:
        lines.append("desktopShortcut = 1")
    ini = folder / "harbor.ini"
    ini.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return ini


def package(ini, out):
    """strix-kit package; the MSI it wrote."""
    done = subprocess.run([str(KIT), "package", str(ini), "-o", str(out), "--base",
                           str(harness.dist_dir() / "launcher.exe")],
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError(f"strix-kit package failed ({done.returncode}):\n{done.stderr}")
    [msi] = Path(out).glob("*.msi")
    return msi


class Package:
    """One packaged version: its MSI, app folder and codes."""

    def __init__(self, work, version, scope="user", old_only_jar=False, name=None,
                 desktop=True):
        folder = work / (name or f"{scope}-{version}")
        self.out = folder / "out"
        self.msi = package(write_project(folder / "src", version, scope, old_only_jar, desktop),
                           self.out)
        self.folder = self.out / APP
        self.version, self.scope, self.desktop = version, scope, desktop
        properties = harness.msi_properties(self.msi)
        self.product_code = properties["ProductCode"].upper()
        self.upgrade_code = properties["UpgradeCode"].upper()
        self.package_code = harness.msi_summary(self.msi)["Revision number (UUID)"].upper()

    @property
    def per_user(self):
        return self.scope == "user"


class PackageCase(LauncherCase):
    # Each class packages the versions it installs, once.
    PACKAGES = {}

    @classmethod
    def setUpClass(cls):
        harness.setup()
        cls.work = Path(tempfile.mkdtemp(prefix="package-", dir=harness.TMP))
        cls.packages = {key: Package(cls.work, *spec) for key, spec in cls.PACKAGES.items()}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def clean_registry(self):
        super().clean_registry()
        # A test that failed half-way leaves nothing for the next one.
        for pack in self.packages.values():
            if pack.product_code in harness.uninstall_entries():
                harness.uninstall(pack.product_code)
        for folder in (harness.local_programs() / APP, harness.program_files() / APP):
            shutil.rmtree(folder, ignore_errors=True)

    def install(self, pack, expected=harness.ERROR_SUCCESS):
        self.addCleanup(self.clean_registry)
        self.assertEqual(harness.install(pack.msi), expected)

    def installed_folder(self, pack):
        return (harness.local_programs() if pack.per_user else harness.program_files()) / APP

    def installed_java(self, pack):
        """The Java double as installed: its records, read in place."""
        java = harness.Java.__new__(harness.Java)
        java.home = self.installed_folder(pack) / "jre"
        java.bin = java.home / "bin"
        java.log_path = java.bin / "javad.log"
        return java

    def entries(self):
        return {code: e for code, e in harness.uninstall_entries().items()
                if e.get("DisplayName") == APP}

    def snapshot(self):
        return {"profile": harness.files_under(harness.user_profile()),
                "program files": harness.files_under(harness.program_files()),
                "home": harness.files_under(harness.installer_home()),
                "common start menu": harness.files_under(COMMON_PROGRAMS)}

    def assertInstalled(self, pack):
        """The app folder's files under their names and bytes, the
        shortcuts, the file types and the Programs-and-Features entry."""
        folder = self.installed_folder(pack)
        self.assertEqual(harness.files_under(folder), harness.files_under(pack.folder))
        for name in harness.files_under(pack.folder):
            source = pack.folder / name
            if source.is_file():
                self.assertEqual((folder / name).read_bytes(), source.read_bytes(), name)
        exe = folder / (APP + ".exe")
        desktop_link = harness.desktop() / (APP + ".lnk")
        self.assertEqual(desktop_link.exists(), pack.desktop)
        for link in [start_menu_link()] + ([desktop_link] if pack.desktop else []):
            with self.subTest(link=str(link)):
                shortcut = harness.read_shortcut(link)
                self.assertEqual(harness.from_win(shortcut.target), exe)
                self.assertEqual(harness.from_win(shortcut.working_dir), folder)
                self.assertTrue(harness.from_win(shortcut.icon_location).is_file())
        for extension in TYPES:
            with self.subTest(extension=extension):
                kind = harness.file_type(extension)
                self.assertEqual(kind.description, TYPE_DESCRIPTION)
                program, rest = kind.command[1:].split('"', 1)
                self.assertEqual((harness.from_win(program), kind.command[0], rest),
                                 (exe, '"', ' "%1"'))
        [(code, entry)] = self.entries().items()
        self.assertEqual(code, pack.product_code)
        self.assertEqual({k: entry.get(k) for k in ("Publisher", "DisplayVersion", "HelpLink",
                                                    "DisplayIcon")},
                         {"Publisher": COMPANY, "DisplayVersion": pack.version,
                          "HelpLink": SUPPORT_URL, "DisplayIcon": None})
        record = harness.product_record(pack.product_code, pack.per_user)
        self.assertEqual(record["ProductName"], APP)
        self.assertTrue(harness.from_win(record["ProductIcon"]).is_file())
        self.assertEqual(harness.upgrade_code_products(pack.upgrade_code, pack.per_user),
                         [harness.packed_guid(pack.product_code)])

    def assertNothingLeft(self, before, pack):
        after = self.snapshot()
        self.assertLessEqual(after["profile"] - before["profile"], MSIEXEC_OWN)
        for place in ("program files", "home", "common start menu"):
            self.assertEqual(after[place] - before[place], set(), place)
        self.assertEqual(self.entries(), {})
        for extension in TYPES:
            self.assertIsNone(harness.file_type(extension), extension)
        for per_user in (True, False):
            self.assertIsNone(harness.product_record(pack.product_code, per_user))
            self.assertEqual(harness.upgrade_code_products(pack.upgrade_code, per_user), [])
        for root in ("HKCU", "HKLM"):
            self.assertIsNone(harness.values(rf"{root}\Software\{COMPANY}"), root)


COMMON_PROGRAMS = (harness.PREFIX / "drive_c" / "ProgramData" / "Microsoft" / "Windows" /
                   "Start Menu" / "Programs")


def start_menu_link():
    """The Start-menu shortcut: the user's Start menu (Wine puts a
    per-machine package's there too) or the common one."""
    for folder in (harness.start_menu_programs(), COMMON_PROGRAMS):
        if (folder / (APP + ".lnk")).exists():
            return folder / (APP + ".lnk")
    raise AssertionError(f"no {APP}.lnk in a Start menu")


class PerUserInstallTests(PackageCase):
    PACKAGES = {"user": ("1.2.0",)}

    def test_installs_without_elevation_and_uninstall_leaves_nothing(self):
        pack = self.packages["user"]
        self.assertNotIn("ALLUSERS", harness.msi_properties(pack.msi))
        before = self.snapshot()
        self.install(pack)
        self.assertEqual(self.installed_folder(pack).parent, harness.local_programs())
        self.assertInstalled(pack)
        self.assertEqual(harness.uninstall(pack.msi), harness.ERROR_SUCCESS)
        self.assertNothingLeft(before, pack)

    def test_the_installed_launcher_starts_the_bundled_runtime_and_takes_documents(self):
        pack = self.packages["user"]
        self.install(pack)
        java = self.installed_java(pack)
        folder = self.installed_folder(pack)
        self.addCleanup(self.stop, folder, java)
        documents = Path(tempfile.mkdtemp(prefix="documents ", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, documents, True)
        first, second = documents / "March accounts.hlg", documents / "April.hlgx"
        for document in (first, second):
            document.write_text("ledger")
        # Not running: the document starts the installed launcher, its path last.
        self.assertEqual(harness.open_document(first), 0)
        self.assertTrue(wait_until(lambda: java.app_runs(), WAIT_SECONDS), "the application did not start")
        [run] = java.app_runs()
        self.assertEqual(harness.from_win(run["exe"]).parent, java.bin)
        self.assertEqual(run["argv"][-1], harness.to_win(first))
        for jar in ("harbor-ledger.jar", "ledger-core.jar"):
            self.assertIn(harness.prefix_win(folder / "lib" / jar).lower(), run["cmd"].lower())
        # Running: the next one is handed over to it.
        self.assertEqual(harness.open_document(second), 0)
        self.assertTrue(wait_until(lambda: java.second_starts(), WAIT_SECONDS), "nothing was handed over")
        [handed] = java.second_starts()
        self.assertEqual(handed["args"], [harness.to_win(second)])
        self.assertEqual(len(java.app_runs()), 1)

    def stop(self, folder, java):
        """Before the uninstall: a program still running keeps its file (a
        running image cannot be deleted), and what the application wrote
        into its folder stays, as on Windows; so the processes end, all of
        them, and the double's records go."""
        harness.kill_under(folder)
        self.assertTrue(wait_until(lambda: not harness.procs(under=folder), WAIT_SECONDS),
                        "the installed programs did not end")
        for path in java.bin.glob("javad.log*"):
            path.unlink()


class UpgradeTests(PackageCase):
    PACKAGES = {"old": ("1.2.0", "user", True), "new": ("1.3.0",),
                "rebuilt": ("1.3.0", "user", False, "user-1.3.0-rebuilt")}

    def test_upgrade_rebuild_and_downgrade_keep_one_product(self):
        old, new, rebuilt = (self.packages[k] for k in ("old", "new", "rebuilt"))
        self.assertEqual(old.upgrade_code, new.upgrade_code)
        self.assertEqual(rebuilt.product_code, new.product_code)
        self.assertNotEqual(rebuilt.package_code, new.package_code)
        before = self.snapshot()
        folder = self.installed_folder(old)
        self.install(old)
        self.assertTrue((folder / "lib" / OLD_ONLY_JAR).exists())
        self.install(new)
        self.assertInstalled(new)
        self.assertFalse((folder / "lib" / OLD_ONLY_JAR).exists())
        # The same version built again is the same product: one entry.
        # (Windows answers 1638 for another package of an installed product.)
        code = harness.install(rebuilt.msi)
        self.assertIn(code, (harness.ERROR_SUCCESS, harness.ERROR_PRODUCT_VERSION))
        self.assertEqual(list(self.entries()), [new.product_code])
        # An older version is refused, and the newer stays whole.
        self.install(old, expected=harness.ERROR_INSTALL_FAILURE)
        self.assertInstalled(new)
        self.assertEqual(harness.uninstall(new.product_code), harness.ERROR_SUCCESS)
        self.assertNothingLeft(before, new)


class MachineScopeTests(PackageCase):
    # Without the desktop shortcut, which is the default.
    PACKAGES = {"machine": ("1.2.0", "machine", False, None, False)}

    def test_installs_into_program_files_and_uninstall_leaves_nothing(self):
        pack = self.packages["machine"]
        self.assertEqual(harness.msi_properties(pack.msi).get("ALLUSERS"), "1")
        before = self.snapshot()
        self.install(pack)
        self.assertEqual(self.installed_folder(pack).parent, harness.program_files())
        self.assertFalse((harness.local_programs() / APP).exists())
        self.assertInstalled(pack)
        self.assertEqual(harness.uninstall(pack.msi), harness.ERROR_SUCCESS)
        self.assertNothingLeft(before, pack)


if __name__ == "__main__":
    unittest.main()
