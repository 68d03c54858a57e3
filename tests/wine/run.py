"""Runs the Wine tests: python3 tests/wine/run.py [-k PATTERN] [-f]

Sets the Wine environment up once (prefix, display, wineserver), runs
tests/wine/test_*.py and tears it down again."""

import argparse
import signal
import sys
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
# The table of items and messages: tests name items as ITEMS.VM_PARAMETERS.
sys.path.insert(0, str(HERE.parents[1] / "tools"))

import harness  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-k", dest="patterns", action="append", default=[],
                        help="only tests whose name matches (as unittest -k)")
    parser.add_argument("-f", "--failfast", action="store_true")
    options = parser.parse_args()

    # A run stopped from outside still tears Wine and Xvfb down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    began = time.monotonic()
    loader = unittest.TestLoader()
    loader.testNamePatterns = [p if "*" in p else f"*{p}*" for p in options.patterns] or None
    suite = loader.discover(str(HERE), pattern="test_*.py", top_level_dir=str(HERE))
    try:
        harness.setup()
        if harness._state.prefix_seconds is not None:
            print(f"made the Wine prefix in {harness._state.prefix_seconds:.1f} s", flush=True)
        result = unittest.TextTestRunner(verbosity=2, failfast=options.failfast).run(suite)
    finally:
        harness.teardown()
    print(f"total {time.monotonic() - began:.1f} s")
    return 0 if result.wasSuccessful() and result.testsRun > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
