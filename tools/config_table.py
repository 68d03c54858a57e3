#!/usr/bin/env python3
"""Reads launcher/base/config_items.txt, the one table of configuration items
and messages, and writes what the builds take from it:

  config_table.py OUT_DIR      config_ids.h        ids for the resource script and the code
                               config_table.h      the rows, for the launcher and the tests
                               default_messages.rc the messages' default texts
  config_table.py --java DIR   DIR/org/strix/kit/ConfigTable.java, the same rows and
                               the resource names of resource_ids.h for the kit

Tests import it and use load(), ITEMS and MESSAGES instead of numbers."""

import os
import re
import sys
from collections import namedtuple
from types import SimpleNamespace

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "launcher", "base",
                     "config_items.txt")
KINDS = ("text", "flag", "number", "colour", "face", "path", "list", "version", "url")

Item = namedtuple("Item", "id name key kind capacity")
Message = namedtuple("Message", "id name key text")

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
            m = re.fullmatch(r"item\s+(\d+)\s+([A-Z0-9_]+)\s+(\w+)\s+(\w+)\s+(\d+)", line)
            if m:
                row = Item(int(m[1]), m[2], m[3], m[4], int(m[5]))
                if row.kind not in KINDS:
                    raise ValueError(f"{where}: unknown kind {row.kind}")
                items.append(row)
            else:
                m = re.fullmatch(r'message\s+(\d+)\s+([A-Z0-9_]+)\s+(\w+)\s+"(.*)"', line)
                if not m:
                    raise ValueError(f"{where}: not a row of the table")
                row = Message(int(m[1]), m[2], m[3], _unescape(m[4], where))
                messages.append(row)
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
              "static const ConfigItemRow configItemRows[] = {\n"]
    table += [f'    {{ITEM_{r.name}, "{r.key}", CONFIG_KIND_{r.kind.upper()}, {r.capacity}}},\n'
              for r in items]
    table += ["};\n\nstatic const MessageRow messageRows[] = {\n"]
    table += [f'    {{MSG_{r.name}, "{r.key}", {_c_string(r.text)}}},\n' for r in messages]
    table += ["};\n\n",
              "enum { CONFIG_ITEM_COUNT = sizeof configItemRows / sizeof configItemRows[0],\n"
              "       MESSAGE_COUNT = sizeof messageRows / sizeof messageRows[0] };\n\n#endif\n"]

    rc = [HEADER, '#include "config_ids.h"\n\nSTRINGTABLE\nBEGIN\n']
    rc += [f"    {'MSG_' + r.name + ',':<{width + 1}} {_rc_string(r.text)}\n" for r in messages]
    rc.append("END\n")

    for name, lines in (("config_ids.h", ids), ("config_table.h", table),
                        ("default_messages.rc", rc)):
        target = os.path.join(out_dir, name)
        text = "".join(lines)
        # Rewritten only when changed, so builds that include it stay current.
        try:
            with open(target, encoding="ascii") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        with open(target, "w", encoding="ascii", newline="\n") as f:
            f.write(text)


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
           "package org.strix.kit;\n\n",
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
    target = os.path.join(out_dir, "org", "strix", "kit", "ConfigTable.java")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    text = java_source(items, messages, _resource_names())
    try:
        with open(target, encoding="ascii") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


_items, _messages = load()
ITEMS = SimpleNamespace(**{r.name: r.id for r in _items})
MESSAGES = SimpleNamespace(**{r.name: r for r in _messages})

if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--java":
        write_java(sys.argv[2], _items, _messages)
    elif len(sys.argv) == 2:
        write_outputs(sys.argv[1], _items, _messages)
    else:
        sys.exit("usage: config_table.py OUT_DIR | --java DIR")
