// Reading the configuration items and messages of the launcher's own
// string table. A leaf of the base: it reads, and leaves every decision
// about a text that does not fit to its callers.
#pragma once

#include <windows.h>

#include "resource_ids.h"

// Set by WinMain before anything is read.
extern HINSTANCE launcherInstance;

// The item's text, cut to capacity - 1 bytes (never inside a character
// while texts are UTF-8); an absent item is empty. Returns the number of
// bytes stored. Items read whole are checked by firstOverlongItem at the
// start, so their readers get them whole in a buffer of their capacity.
size_t readTextItem(UINT id, char *buffer, size_t capacity);

// The item's whole length in bytes of the active code page, which is what
// readTextItem would store with room enough; 0 when absent.
size_t itemByteLength(UINT id);

// The item's capacity in the table of items (terminator included);
// PATH_CAPACITY for a message.
size_t itemCapacity(UINT id);

// Whether the item's whole text fits capacity bytes and its capacity in the
// table.
bool itemFits(UINT id, size_t capacity);

// The first item that the table's kind says is read whole and that does not
// fit its capacity; false when there is none.
bool firstOverlongItem(UINT *id);

int readNumberItem(UINT id);
// A flag by the rule of most flags (base/item_grammar.h): on when not 0.
bool readFlagItem(UINT id);
COLORREF readColorItem(UINT id);
