#!/usr/bin/env python3
"""Reads launcher/base/config_items.txt, the one table of configuration items
and messages, and writes what the builds take from it:

  config_table.py OUT_DIR      config_ids.h        ids for the resource script and the code
                               config_table.h      the rows, for the launcher and the tests
                               default_messages.rc the messages' default texts
  config_table.py --java DIR   DIR/org/strix/kit/config/ConfigTable.java, the same rows and
                               the resource names of resource_ids.h for the kit
  config_table.py --reference FILE        the users' reference of items and messages
                                          (docs/user/items.md)
  config_table.py --check-reference FILE  fails, with the difference, when FILE is not
                                          what --reference would write
  config_table.py --check-rc RC [STAMP]   fails when the resource script RC gives a
                                          string an id that default_messages.rc gives
                                          too (the resource compiler would keep one of
                                          the two without a word); touches STAMP if not

Tests import it and use load(), ITEMS and MESSAGES instead of numbers."""

import difflib
import os
import re
import sys
from collections import namedtuple
from types import SimpleNamespace

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher", "base",
                     "config_items.txt")
KINDS = ("text", "exact", "flag", "number", "colour", "face", "path", "list", "version", "url",
         "architecture")

# The description comes last, so code that unpacks the first fields keeps working.
Item = namedtuple("Item", "id name key kind capacity description")
Message = namedtuple("Message", "id name key text description")

# What a value of each kind is, for the reference.
KIND_NOTES = {
    "text": "any text, only shown: a longer one is cut to its buffer",
    "exact": "any text, used as written (a class name, arguments, a name): a longer one than "
             "its buffer refuses the start (1013, code 8)",
    "flag": "an integer: `0` off, anything else on (148 only when exactly `1`)",
    "number": "an integer",
    "colour": "`R,G,B`: exactly three numbers 0..255 separated by commas",
    "face": "a font face name",
    "path": "a file or folder, relative to the launcher's folder unless absolute",
    "list": "entries, each ended by `;`",
    "version": "a version such as `1.4`, `1.4.1_02` or `17.0.2`",
    "url": "a web address: `http://` or `https://` (the scheme in any case), with no "
           "blanks, control characters or double quotes; a longer one than its buffer refuses "
           "the start (1013, code 8)",
    "architecture": "a machine: `32` or `x86`, `64` or `x64`, `arm64`",
}

_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "\\": "\\", '"': '"'}


def _unescape(body, where):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in _ESCAPES:
                raise ValueError(f"{where}: unknown escape in the default text")
            out.append(_ESCAPES[body[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def load(path=TABLE):
    """The rows of the table; any malformed or repeated row is an error."""
    items, messages, seen_ids, seen_names, seen_keys = [], [], set(), set(), set()
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            where = f"{path}:{number}"
            m = re.fullmatch(r"item\s+(\d+)\s+([A-Z0-9_]+)\s+(\w+)\s+(\w+)\s+(\d+)"
                             r"(?:\s*\|\s*(.*))?", line)
            if m:
                row = Item(int(m[1]), m[2], m[3], m[4], int(m[5]), m[6] or "")
                if row.kind not in KINDS:
                    raise ValueError(f"{where}: unknown kind {row.kind}")
                items.append(row)
            else:
                m = re.fullmatch(r'message\s+(\d+)\s+([A-Z0-9_]+)\s+(\w+)\s+"((?:[^"\\]|\\.)*)"'
                                 r"(?:\s*\|\s*(.*))?", line)
                if not m:
                    raise ValueError(f"{where}: not a row of the table")
                row = Message(int(m[1]), m[2], m[3], _unescape(m[4], where), m[5] or "")
                messages.append(row)
            if not row.description:
                raise ValueError(f"{where}: no description: end the row with | and what "
                                 "the reference says of it")
            for value, seen in ((row.id, seen_ids), (row.name, seen_names), (row.key, seen_keys)):
                if value in seen:
                    raise ValueError(f"{where}: {value} is in the table twice")
                seen.add(value)
            if not 0 < row.id < 65536:
                raise ValueError(f"{where}: id out of range")
    return items, messages


def _c_string(text):
    return '"' + "".join({"\n": "\\n", "\r": "\\r", "\t": "\\t", "\\": "\\\\",
                          '"': '\\"'}.get(c, c) for c in text) + '"'


def _rc_string(text):
    # The resource compiler doubles a quote instead of escaping it.
    return '"' + "".join({"\n": "\\n", "\r": "\\r", "\t": "\\t", "\\": "\\\\",
                          '"': '""'}.get(c, c) for c in text) + '"'


HEADER = "/* Made by tools/config_table.py from launcher/base/config_items.txt. */\n"


def _write_if_changed(target, text):
    """Rewrites target only when its text changes, so builds that read it stay current."""
    try:
        with open(target, encoding="ascii") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def write_outputs(out_dir, items, messages):
    os.makedirs(out_dir, exist_ok=True)
    width = max(len(r.name) for r in items + messages) + 5
    ids = [HEADER, "#ifndef STRIX_CONFIG_IDS_H\n#define STRIX_CONFIG_IDS_H\n\n"]
    ids += [f"#define {'ITEM_' + r.name:<{width}} {r.id}\n" for r in items]
    ids.append("\n")
    ids += [f"#define {'MSG_' + r.name:<{width}} {r.id}\n" for r in messages]
    ids.append("\n#endif\n")

    table = [HEADER, "#ifndef STRIX_CONFIG_TABLE_H\n#define STRIX_CONFIG_TABLE_H\n\n",
             '#include "config_ids.h"\n\n',
             "enum ConfigKind {\n"]
    table += [f"    CONFIG_KIND_{k.upper()},\n" for k in KINDS]
    table += ["};\n\n",
              "struct ConfigItemRow {\n    unsigned short id;\n    const char *key;\n"
              "    ConfigKind kind;\n    unsigned short capacity;\n};\n\n",
              "struct MessageRow {\n    unsigned short id;\n    const char *key;\n"
              "    const char *defaultText;\n};\n\n",
              "// inline: one copy in the program, however many files read it.\n"
              "inline constexpr ConfigItemRow configItemRows[] = {\n"]
    table += [f'    {{ITEM_{r.name}, "{r.key}", CONFIG_KIND_{r.kind.upper()}, {r.capacity}}},\n'
              for r in items]
    table += ["};\n\ninline constexpr MessageRow messageRows[] = {\n"]
    table += [f'    {{MSG_{r.name}, "{r.key}", {_c_string(r.text)}}},\n' for r in messages]
    table += ["};\n\n",
              "enum { CONFIG_ITEM_COUNT = sizeof configItemRows / sizeof configItemRows[0],\n"
              "       MESSAGE_COUNT = sizeof messageRows / sizeof messageRows[0] };\n\n#endif\n"]

    rc = [HEADER, '#include "config_ids.h"\n\nSTRINGTABLE\nBEGIN\n']
    rc += [f"    {'MSG_' + r.name + ',':<{width + 1}} {_rc_string(r.text)}\n" for r in messages]
    rc.append("END\n")

    for name, lines in (("config_ids.h", ids), ("config_table.h", table),
                        ("default_messages.rc", rc)):
        _write_if_changed(os.path.join(out_dir, name), "".join(lines))


RESOURCE_IDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher",
                            "resources", "resource_ids.h")
# The names the kit writes into a launcher, read from the resource script's header.
RESOURCE_NAMES = ("SPLASH_BITMAP_NAME", "SPLASH_ICON_NAME", "IDD_ERROR_LOG", "ERROR_LOG_INTRO")


def _resource_names(path=RESOURCE_IDS):
    found = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            m = re.match(r'#define\s+([A-Z_]+)\s+(".*"|\d+)\s*$', line)
            if m and m[1] in RESOURCE_NAMES:
                found[m[1]] = m[2]
    missing = [n for n in RESOURCE_NAMES if n not in found]
    if missing:
        raise ValueError(f"{path}: no {', '.join(missing)}")
    return found


def _java_string(text):
    out = []
    for c in text:
        if c in "\\\"":
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif c == "\t":
            out.append("\\t")
        elif " " <= c < "\x7f":
            out.append(c)
        else:
            out.append(f"\\u{ord(c):04x}")
    return '"' + "".join(out) + '"'


def java_source(items, messages, names):
    """The table as the kit's Java constants: ids, rows and resource names."""
    description = lambda r: getattr(r, "description", "") or ""
    out = ["// Made by tools/config_table.py from launcher/base/config_items.txt and\n",
           "// launcher/resources/resource_ids.h.\n",
           "package org.strix.kit.config;\n\n",
           "import java.util.List;\n\n",
           "public final class ConfigTable {\n",
           "    private ConfigTable() {\n    }\n\n",
           "    public enum Kind {\n"]
    out.append(",\n".join(f"        {k.upper()}" for k in KINDS) + "\n    }\n\n")
    out.append("    public static final class Item {\n"
               "        public final int id;\n        public final String name;\n"
               "        public final String key;\n        public final Kind kind;\n"
               "        public final int capacity;\n        public final String description;\n\n"
               "        Item(int id, String name, String key, Kind kind, int capacity, "
               "String description) {\n"
               "            this.id = id;\n            this.name = name;\n"
               "            this.key = key;\n            this.kind = kind;\n"
               "            this.capacity = capacity;\n            this.description = description;\n"
               "        }\n    }\n\n")
    out.append("    public static final class Message {\n"
               "        public final int id;\n        public final String name;\n"
               "        public final String key;\n        public final String defaultText;\n"
               "        public final String description;\n\n"
               "        Message(int id, String name, String key, String defaultText, "
               "String description) {\n"
               "            this.id = id;\n            this.name = name;\n"
               "            this.key = key;\n            this.defaultText = defaultText;\n"
               "            this.description = description;\n"
               "        }\n    }\n\n")
    for r in items:
        out.append(f"    public static final int ITEM_{r.name} = {r.id};\n")
    out.append("\n")
    for r in messages:
        out.append(f"    public static final int MSG_{r.name} = {r.id};\n")
    out.append("\n")
    for n in RESOURCE_NAMES:
        value = names[n]
        kind = "String" if value.startswith('"') else "int"
        out.append(f"    public static final {kind} {n} = {value};\n")
    out.append("\n    public static final List<Item> ITEMS = List.of(\n")
    out.append(",\n".join(
        f'            new Item(ITEM_{r.name}, "{r.name}", "{r.key}", Kind.{r.kind.upper()}, '
        f"{r.capacity}, {_java_string(description(r))})" for r in items))
    out.append(");\n\n    public static final List<Message> MESSAGES = List.of(\n")
    out.append(",\n".join(
        f'            new Message(MSG_{r.name}, "{r.name}", "{r.key}", {_java_string(r.text)}, '
        f"{_java_string(description(r))})" for r in messages))
    out.append(");\n}\n")
    return "".join(out)


def write_java(out_dir, items, messages):
    target = os.path.join(out_dir, "org", "strix", "kit", "config", "ConfigTable.java")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    _write_if_changed(target, java_source(items, messages, _resource_names()))


REFERENCE_HEADER = """\
<!-- Made by tools/config_table.py from launcher/base/config_items.txt: edit the
     table, then run `make docs`. `make check` fails while this file differs. -->

# Items and messages

Everything that makes a launcher start *its* application is data in its own string
table: the configuration items below, and the texts of its messages. The kit writes
them from the INI file's `[launcher]` section (items, by key) and `[messages]` section
(messages, by number or name); see [the kit](kit.md). A build with a compiler takes the
items from `launcher/resources/launcher.rc` and the messages' texts from this table.

An item that is not there, or is empty, is *absent*; each row says what the launcher
does then. *At most* is the longest value the launcher takes, in bytes of the active
code page (of UTF-8 with the kit's `[manifest] utf8 = 1`), the terminator not counted.
What happens to a longer value is in [No silent cuts](behaviour.md#no-silent-cuts).

## Kinds

| Kind | A value is |
|---|---|
"""

REFERENCE_ITEMS = """
## Items

| Item | Name | INI key | Kind | At most | What it does |
|---|---|---|---|---|---|
"""

REFERENCE_MESSAGES = """
## Messages

A placeholder such as `%ENV_VAR_NAME%` is filled in by the launcher. What to do about
each message is in [Troubleshooting](troubleshooting.md).

| Message | Name | INI name | Default text | Shown when |
|---|---|---|---|---|
"""


def _cell(text):
    return text.replace("|", "\\|")


def _code(text):
    shown = text.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")
    return "`" + _cell(shown.replace("\t", "\\t")) + "`"


def reference(items, messages):
    """The users' reference, docs/user/items.md."""
    lines = [REFERENCE_HEADER]
    for kind in KINDS:
        if kind not in KIND_NOTES:
            raise ValueError(f"kind {kind} has no note in KIND_NOTES (tools/config_table.py)")
        lines.append(f"| {kind} | {_cell(KIND_NOTES[kind])} |\n")
    lines.append(REFERENCE_ITEMS)
    for r in items:
        lines.append(f"| {r.id} | `ITEM_{r.name}` | `{r.key}` | {r.kind} | "
                     f"{r.capacity - 1} bytes | {_cell(r.description)} |\n")
    lines.append(REFERENCE_MESSAGES)
    for r in messages:
        lines.append(f"| {r.id} | `MSG_{r.name}` | `{r.key}` | {_code(r.text)} | "
                     f"{_cell(r.description)} |\n")
    return "".join(lines)


def check_reference(path, items, messages):
    """None when the file at path is the reference; else what differs."""
    wanted = reference(items, messages)
    try:
        with open(path, encoding="utf-8") as f:
            present = f.read()
    except OSError as e:
        return f"{path}: {e.strerror}\n"
    if present == wanted:
        return None
    return "".join(difflib.unified_diff(present.splitlines(True), wanted.splitlines(True),
                                        path, "the table's reference"))


_RC_TOKEN = re.compile(r'/\*.*?\*/|//[^\n]*|L?"(?:[^"]|"")*"|[A-Za-z_]\w*|\d+|\S',
                       re.DOTALL)


def rc_string_ids(text, items, messages):
    """(id, name, line) of every string of the STRINGTABLE blocks of a resource
    script, names resolved through the table (names it lacks are skipped)."""
    ids = {"ITEM_" + r.name: r.id for r in items}
    ids.update({"MSG_" + r.name: r.id for r in messages})
    strings, in_table, depth, entry = [], False, 0, None
    for m in _RC_TOKEN.finditer(text):
        token = m.group()
        if token.startswith(("/*", "//")):
            continue
        line = text.count("\n", 0, m.start()) + 1
        if not in_table:
            in_table = token == "STRINGTABLE"
            continue
        if token in ("BEGIN", "{"):
            depth += 1
        elif token in ("END", "}"):
            depth -= 1
            if depth == 0:
                in_table = False
        elif depth and entry is None and (token.isdigit() or token in ids):
            entry = (int(token) if token.isdigit() else ids[token], token, line)
        elif depth and token.startswith(('"', 'L"')) and entry is not None:
            strings.append(entry)
            entry = None
    return strings


def check_rc(path, items, messages):
    """The problems of the resource script at path, one line each."""
    with open(path, encoding="latin-1") as f:
        text = f.read()
    generated = {r.id: "MSG_" + r.name for r in messages}
    problems, seen = [], {}
    for number, name, line in rc_string_ids(text, items, messages):
        if number in generated:
            problems.append(f"{path}:{line}: {name} is also in the generated default_messages.rc, "
                            "and the resource compiler would keep one of the two without a word; "
                            "change the text in launcher/base/config_items.txt, or with the "
                            "kit's [messages]")
        elif number in seen:
            problems.append(f"{path}:{line}: {name} is given a string twice (line {seen[number]}); "
                            "the resource compiler keeps one without a word")
        seen.setdefault(number, line)
    return problems


_items, _messages = load()
ITEMS = SimpleNamespace(**{r.name: r.id for r in _items})
MESSAGES = SimpleNamespace(**{r.name: r for r in _messages})


def main(args):
    if len(args) == 2 and args[0] == "--reference":
        with open(args[1], "w", encoding="utf-8", newline="\n") as f:
            f.write(reference(_items, _messages))
    elif len(args) == 2 and args[0] == "--check-reference":
        difference = check_reference(args[1], _items, _messages)
        if difference:
            sys.stderr.write(difference)
            sys.exit(f"{args[1]} is not what launcher/base/config_items.txt says: "
                     "run `make docs` and commit the result")
    elif len(args) in (2, 3) and args[0] == "--check-rc":
        problems = check_rc(args[1], _items, _messages)
        if problems:
            sys.exit("\n".join(problems))
        if len(args) == 3:
            with open(args[2], "w", encoding="ascii") as f:
                f.write("checked\n")
    elif len(args) == 2 and args[0] == "--java":
        write_java(args[1], _items, _messages)
    elif len(args) == 1 and not args[0].startswith("-"):
        write_outputs(args[0], _items, _messages)
    else:
        sys.exit("usage: config_table.py OUT_DIR | --reference FILE | --check-reference FILE"
                 " | --check-rc RC [STAMP] | --java DIR")


if __name__ == "__main__":
    main(sys.argv[1:])
