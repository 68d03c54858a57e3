"""The table's own checks: the row format, the reference that cannot drift and
the resource script that cannot shadow a generated message."""

import os
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))

import config_table  # noqa: E402
from config_table import ITEMS, MESSAGES  # noqa: E402

ITEMS_ROWS, MESSAGE_ROWS = config_table.load()


def load_text(text):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="ascii") as f:
        f.write(text)
    try:
        return config_table.load(f.name)
    finally:
        os.unlink(f.name)


class RowFormatTests(unittest.TestCase):
    def test_rows_keep_their_fields_and_take_a_description(self):
        items, messages = load_text(
            "item 101 APP_NAME appName text 2048 | The name | with a bar.\n"
            'message 1005 NO_JVM noJvm "No \\"JVM\\" | here\\n" | When none is found.\n')
        self.assertEqual(items[0][:5], (101, "APP_NAME", "appName", "text", 2048))
        self.assertEqual(items[0].description, "The name | with a bar.")
        self.assertEqual(messages[0].text, 'No "JVM" | here\n')
        self.assertEqual(messages[0].description, "When none is found.")

    def test_a_row_without_a_description_is_refused(self):
        for row in ("item 101 APP_NAME appName text 2048\n",
                    "item 101 APP_NAME appName text 2048 |   \n",
                    'message 1005 NO_JVM noJvm "text"\n'):
            with self.subTest(row=row), self.assertRaisesRegex(ValueError, "no description"):
                load_text(row)

    def test_every_row_of_the_table_is_described(self):
        for row in ITEMS_ROWS + MESSAGE_ROWS:
            self.assertTrue(row.description.strip(), row.name)


class ReferenceTests(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "items.md")
        with open(self.path, "w", encoding="utf-8") as f:
            f.write(config_table.reference(ITEMS_ROWS, MESSAGE_ROWS))

    def tearDown(self):
        self.folder.cleanup()

    def test_the_committed_reference_is_the_table(self):
        committed = os.path.join(ROOT, "docs", "user", "items.md")
        self.assertIsNone(config_table.check_reference(committed, ITEMS_ROWS, MESSAGE_ROWS))

    def test_a_changed_row_is_a_difference(self):
        described = [r._replace(description="Something else.") if r.id == ITEMS.SHOW_SPLASH
                     else r for r in ITEMS_ROWS]
        difference = config_table.check_reference(self.path, described, MESSAGE_ROWS)
        self.assertIn("+| 108 | `ITEM_SHOW_SPLASH`", difference)

    def test_a_new_message_is_a_difference(self):
        extra = config_table.Message(1099, "EXTRA", "extra", "Extra text", "Never.")
        difference = config_table.check_reference(self.path, ITEMS_ROWS, MESSAGE_ROWS + [extra])
        self.assertIn("+| 1099 | `MSG_EXTRA`", difference)

    def test_a_bar_in_a_cell_does_not_split_the_table(self):
        barred = [r._replace(description="a | b") if r.id == ITEMS.APP_NAME else r
                  for r in ITEMS_ROWS]
        line = next(l for l in config_table.reference(barred, MESSAGE_ROWS).splitlines()
                    if l.startswith(f"| {ITEMS.APP_NAME} "))
        self.assertTrue(line.endswith("| a \\| b |"))


class ResourceScriptTests(unittest.TestCase):
    def problems(self, body):
        with tempfile.NamedTemporaryFile("w", suffix=".rc", delete=False) as f:
            f.write(body)
        try:
            return config_table.check_rc(f.name, ITEMS_ROWS, MESSAGE_ROWS)
        finally:
            os.unlink(f.name)

    def test_a_message_written_again_fails(self):
        no_jvm = MESSAGES.NO_JVM.id
        cases = (
            ("by name", 'STRINGTABLE\nBEGIN\n    MSG_NO_JVM, "Other text"\nEND\n', 3),
            ("by number", f'STRINGTABLE\nBEGIN\n    {no_jvm} "Other text"\nEND\n', 3),
            ("in a second table", 'STRINGTABLE\nBEGIN\n  ITEM_APP_NAME, "x"\nEND\n'
                                  'STRINGTABLE\n{\n  MSG_ERROR_TITLE, L"y"\n}\n', 7),
        )
        for name, body, line in cases:
            with self.subTest(name):
                problems = self.problems(body)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f":{line}: ", problems[0])
                self.assertIn("default_messages.rc", problems[0])

    def test_an_item_written_twice_fails(self):
        problems = self.problems('STRINGTABLE\nBEGIN\n  ITEM_APP_NAME, "a"\n'
                                 '  ITEM_APP_NAME, "b"\nEND\n')
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("twice (line 3)", problems[0])

    def test_comments_strings_and_other_blocks_are_not_strings_of_the_table(self):
        body = ('/* MSG_NO_JVM, "in a comment" */\n'
                '// MSG_NO_JVM, "in a comment"\n'
                'IDD_ERROR_LOG DIALOGEX 0, 0, 275, 178\nBEGIN\n'
                '    CONTROL "MSG_NO_JVM", 1005, "static", 0, 7, 7, 261, 12\nEND\n'
                'STRINGTABLE\nBEGIN\n'
                '    ITEM_CLASSPATH, "MSG_NO_JVM, \\"\\" /* x */"\n'
                '    /* MSG_ERROR_TITLE, "commented out" */\n'
                'END\n#include "default_messages.rc"\n')
        self.assertEqual(self.problems(body), [])

    def test_the_build_s_resource_script_passes(self):
        rc = os.path.join(ROOT, "launcher", "resources", "launcher.rc")
        self.assertEqual(config_table.check_rc(rc, ITEMS_ROWS, MESSAGE_ROWS), [])


if __name__ == "__main__":
    unittest.main()
