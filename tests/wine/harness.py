"""Helpers for the Wine tests of the launcher, in three parts:

- harness_env: the environment of a run (prefix under build/wine/prefix or
  $STRIX_WINE_DIR/prefix, wineserver, X display), paths;
- harness_tools: the protocol of the tools built from tests/support,
  testkit.exe (start programs, read dialogs and windows, registry, string
  tables) and the tools' escaping;
- harness_doubles: the stand-ins, Java homes holding javad.exe (the double
  of java.exe) and application folders with a copy of the launcher;
- harness_msi: Wine's msiexec with a home of the tests' own, and what an
  installation leaves (files, shortcuts, file types, the Programs-and-Features
  entry, Windows Installer's record of the product).

Tests import this module only; it offers every name of the three.
"""

import time  # noqa: F401  (harness.time is used by tools/bench.py)

from harness_doubles import *  # noqa: F401,F403
from harness_doubles import DEFAULT_VERSION_OUT, App, Java, _step_text  # noqa: F401
from harness_env import *  # noqa: F401,F403
from harness_msi import *  # noqa: F401,F403
from harness_env import (ARCH, BUILD_WINE, PREFIX, REPO, STRIPPED_VARIABLES, TMP,  # noqa: F401
                         WINE64, WINE_DIR, prefix_architecture, prefix_ready, tools64_dir,
                         _display_usable, _Environment, _scratch, _start_xvfb, _state,
                         _tool_path, _wine_base_env, dist_dir, setup, teardown, to_win,
                         tools_dir, wine_env)
from harness_tools import *  # noqa: F401,F403
from harness_tools import (_GRACE, _cp1252_fallback, _fields, _is_hex,  # noqa: F401
                           _numbers, _parse_dialogs, _target_path)
