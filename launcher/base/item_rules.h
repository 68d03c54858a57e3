// Which items the launcher reads whole or refuses, free of Win32. An item
// whose cut text would mean something else (a list, a path, a web address,
// a class name or arguments) is never used cut: the start refuses it.
// Texts only shown to the user are cut to their buffer instead.
#pragma once

#include <stddef.h>

#include "config_table.h"

// The one policy, by the item's kind in the table of items.
bool kindIsReadWhole(ConfigKind kind);

// Whether a text of byteLength bytes (as the launcher keeps it: the active
// code page's) fits a buffer of capacity bytes with its terminator.
bool textFitsCapacity(size_t byteLength, size_t capacity);

// The row of item id, or null for an id that is no item (a message).
const ConfigItemRow *configItemRow(unsigned id);
