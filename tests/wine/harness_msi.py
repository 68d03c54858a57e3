"""Installers under Wine: Wine's msiexec run with a home of the tests' own,
and what an installation leaves behind, read back: files, shortcuts, file
types, the Programs-and-Features entry and the icon Windows Installer keeps.

Why a home of their own: the prefix's Desktop, Documents and other profile
folders are links to the $HOME the prefix was made under (the real one), a
desktop shortcut lands there, and msiexec /x removes a Desktop folder it
emptied. So the profile links are pointed at WINE_DIR/home, which holds a
file that keeps it from ever being empty, and msiexec runs with HOME set to
it. Wine's menu builder, which would write .desktop files into the home, is
off in every run (WINEDLLOVERRIDES of harness_env).
"""

import struct
import subprocess
from dataclasses import dataclass
from pathlib import Path, PureWindowsPath

from harness_env import ARCH, PREFIX, WINE_DIR, setup, to_win
from harness_tools import REG_DWORD, REG_EXPAND_SZ, REG_SZ, reg_keys, reg_values, run

# Where Windows Installer records what it installed (a 32-bit package's
# view; a 32-bit reader sees the 64-bit prefix's Wow6432Node at this name).
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
USER_PRODUCTS_KEY = r"HKCU\Software\Microsoft\Installer\Products"
MACHINE_PRODUCTS_KEY = r"HKLM\Software\Classes\Installer\Products"
USER_UPGRADE_CODES_KEY = r"HKCU\Software\Microsoft\Installer\UpgradeCodes"
MACHINE_UPGRADE_CODES_KEY = r"HKLM\Software\Classes\Installer\UpgradeCodes"
# msiexec's answers that the tests tell apart.
ERROR_SUCCESS = 0
ERROR_INSTALL_FAILURE = 1603  # also: a downgrade refused by the package
ERROR_PRODUCT_VERSION = 1638  # Windows' answer to another package of an installed product
MSIEXEC = r"C:\windows\system32\msiexec.exe"
CMD = r"C:\windows\system32\cmd.exe"
HOME_KEEPER = ".keep"
INSTALL_TIMEOUT = 300


def installer_home():
    """The home of installer runs (a Linux path), made once per prefix:
    the profile's links to a home outside the prefix now point at it."""
    setup()
    home = WINE_DIR / "home"
    home.mkdir(parents=True, exist_ok=True)
    (home / HOME_KEEPER).touch()
    for link in user_profile().iterdir():
        if link.is_symlink() and Path(link.readlink()) != home:
            link.unlink()
            link.symlink_to(home, target_is_directory=True)
    return home


def user_profile():
    """The Linux path of the prefix user's profile (C:\\users\\<name>)."""
    users = [p for p in (PREFIX / "drive_c" / "users").iterdir()
             if p.is_dir() and p.name.lower() != "public"]
    if len(users) != 1:
        raise AssertionError(f"expected one user profile in the prefix, found {users}")
    return users[0]


def local_programs():
    """%LOCALAPPDATA%\\Programs, where a per-user package installs."""
    return user_profile() / "AppData" / "Local" / "Programs"


def start_menu_programs():
    return user_profile() / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / \
        "Programs"


def desktop():
    return installer_home()


def program_files():
    """Where a 32-bit per-machine package installs: Program Files (x86) on
    a 64-bit Windows."""
    drive = PREFIX / "drive_c"
    return drive / ("Program Files (x86)" if ARCH == "win64" else "Program Files")


def from_win(path):
    """The Linux path of a Windows path of the prefix (C:\\...) or of the
    host (Z:\\...), each part found whatever its case, as Wine finds it."""
    parts = PureWindowsPath(path).parts
    drive = parts[0].rstrip("\\").upper()
    here = {"C:": PREFIX / "drive_c", "Z:": Path("/")}.get(drive)
    if here is None:
        raise AssertionError(f"{path}: not on C: or Z:")
    for part in parts[1:]:
        exact = here / part
        if exact.exists() or not here.is_dir():
            here = exact
            continue
        match = [p for p in here.iterdir() if p.name.lower() == part.lower()]
        here = match[0] if match else exact
    return here


def files_under(folder):
    """Every file and folder below folder, as paths relative to it (set)."""
    folder = Path(folder)
    return {p.relative_to(folder).as_posix() for p in folder.rglob("*")} if folder.exists() \
        else set()


def msiexec(*args, timeout=INSTALL_TIMEOUT):
    """Runs msiexec with args (Linux paths are given as Windows ones) and
    returns its exit code, all 32 bits of it (a Linux-side wine exits with
    the code modulo 256: 1603 as 67)."""
    home = installer_home()
    words = [to_win(a) if isinstance(a, Path) else str(a) for a in args]
    cmdline = " ".join([MSIEXEC] + [f'"{w}"' if " " in w else w for w in words])
    result = run(MSIEXEC, cmdline=cmdline, timeout=timeout, host_env={"HOME": str(home)})
    if result.timed_out:
        raise AssertionError(f"msiexec {' '.join(words)} did not end")
    return result.exit_code


def install(msi, *properties):
    return msiexec("/i", Path(msi), "/qn", *properties)


def uninstall(msi_or_product_code):
    target = msi_or_product_code
    return msiexec("/x", Path(target) if isinstance(target, Path) else target, "/qn")


def open_document(document, timeout=60):
    """Opens document through its file type, as a double-click does:
    cmd /c start "" <document>. Returns cmd's exit code; the program it
    starts runs on."""
    cmdline = f'{CMD} /c start "" "{to_win(document)}"'
    result = run(CMD, cmdline=cmdline, cwd=Path(document).parent, timeout=timeout,
                 host_env={"HOME": str(installer_home())})
    return result.exit_code


def _text(type_and_data):
    kind, data = type_and_data
    if kind == REG_DWORD:
        return struct.unpack("<I", data[:4])[0]
    if kind in (REG_SZ, REG_EXPAND_SZ):
        return data.split(b"\0", 1)[0].decode("cp1252")
    return data


def values(key):
    """{name: str (strings) | int (DWORD) | bytes}, or None for no key."""
    found = reg_values(key)
    return None if found is None else {name: _text(v) for name, v in found.items()}


def uninstall_entries():
    """The Programs-and-Features entries of Windows Installer packages:
    {product code "{...}" upper case: values}."""
    entries = {}
    for name in reg_keys(UNINSTALL_KEY) or []:
        entry = values(UNINSTALL_KEY + "\\" + name)
        if entry and entry.get("WindowsInstaller") == 1:
            entries[name.upper()] = entry
    return entries


def packed_guid(guid):
    """A GUID as Windows Installer names its keys: the first three groups
    reversed, each byte of the other two with its digits swapped."""
    digits = guid.strip("{}").replace("-", "").upper()
    if len(digits) != 32:
        raise ValueError(f"not a GUID: {guid}")
    head = digits[:8][::-1] + digits[8:12][::-1] + digits[12:16][::-1]
    return head + "".join(digits[i + 1] + digits[i] for i in range(16, 32, 2))


def product_record(product_code, per_user=True):
    """Windows Installer's own record of an installed product (ProductName,
    PackageCode, ProductIcon, ...), or None."""
    key = USER_PRODUCTS_KEY if per_user else MACHINE_PRODUCTS_KEY
    return values(key + "\\" + packed_guid(product_code))


def upgrade_code_products(upgrade_code, per_user=True):
    """The packed product codes registered under an upgrade code."""
    key = USER_UPGRADE_CODES_KEY if per_user else MACHINE_UPGRADE_CODES_KEY
    found = values(key + "\\" + packed_guid(upgrade_code))
    return sorted(found) if found else []


@dataclass
class FileType:
    prog_id: str
    description: str
    command: str  # shell\open\command
    icon: str  # DefaultIcon


def file_type(extension):
    """What HKCR says of an extension (".hlg"), or None when it is not
    registered."""
    ext = values("HKCR\\" + extension)
    if not ext or not ext.get(""):
        return None
    prog_id = ext[""]
    base = "HKCR\\" + prog_id
    def default(key):
        found = values(key)
        return found.get("") if found else None
    return FileType(prog_id, default(base), default(base + r"\shell\open\command"),
                    default(base + r"\DefaultIcon"))


@dataclass
class Shortcut:
    target: str  # the local path the link points at
    working_dir: str
    arguments: str
    icon_location: str
    icon_index: int
    description: str


# Shell link header flags (MS-SHLLINK 2.1.1) and the string data they announce, in order.
_HAS_ID_LIST, _HAS_LINK_INFO, _IS_UNICODE = 0x1, 0x2, 0x80
_STRINGS = ((0x4, "description"), (0x8, "relative_path"), (0x10, "working_dir"),
            (0x20, "arguments"), (0x40, "icon_location"))
_LINK_INFO_LOCAL = 0x1
_HEADER_FLAGS, _HEADER_ICON_INDEX = 0x14, 0x38
_LINK_INFO_FLAGS, _LINK_INFO_LOCAL_PATH = 8, 16


def read_shortcut(path):
    """The parts of a .lnk file the tests check. Wine counts a string's
    terminator in its length: it is dropped."""
    data = Path(path).read_bytes()
    header_size, = struct.unpack_from("<I", data, 0)
    flags, = struct.unpack_from("<I", data, _HEADER_FLAGS)
    icon_index, = struct.unpack_from("<i", data, _HEADER_ICON_INDEX)
    pos, target = header_size, ""
    if flags & _HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, pos)
        pos += 2 + size
    if flags & _HAS_LINK_INFO:
        size, = struct.unpack_from("<I", data, pos)
        info_flags, = struct.unpack_from("<I", data, pos + _LINK_INFO_FLAGS)
        if info_flags & _LINK_INFO_LOCAL:
            offset, = struct.unpack_from("<I", data, pos + _LINK_INFO_LOCAL_PATH)
            end = data.index(b"\0", pos + offset)
            target = data[pos + offset:end].decode("cp1252")
        pos += size
    strings = {}
    for bit, name in _STRINGS:
        if flags & bit:
            count, = struct.unpack_from("<H", data, pos)
            pos += 2
            if flags & _IS_UNICODE:
                text = data[pos:pos + 2 * count].decode("utf-16-le")
                pos += 2 * count
            else:
                text = data[pos:pos + count].decode("cp1252")
                pos += count
            strings[name] = text.split("\0", 1)[0]
    return Shortcut(target, strings.get("working_dir", ""), strings.get("arguments", ""),
                    strings.get("icon_location", ""), icon_index,
                    strings.get("description", ""))


def msi_table(msi, table):
    """The rows of one table of an MSI, as msiinfo exports them: dicts by
    column name."""
    done = subprocess.run(["msiinfo", "export", str(msi), table], capture_output=True,
                          check=True)
    # The export's lines: column names, column types, the table's key, rows;
    # CR LF ends each, and a value's own line breaks are escaped.
    lines = done.stdout.decode("utf-8").split("\r\n")
    names = lines[0].split("\t")
    return [dict(zip(names, line.split("\t"))) for line in lines[3:] if line]


def msi_properties(msi):
    return {row["Property"]: row["Value"] for row in msi_table(msi, "Property")}


def msi_summary(msi):
    """The summary information stream: {"Revision number (UUID)": ..., "Template": ...}."""
    done = subprocess.run(["msiinfo", "suminfo", str(msi)], capture_output=True, text=True,
                          check=True)
    return dict(line.split(": ", 1) for line in done.stdout.splitlines() if ": " in line)
