// Reading the configuration items and messages of the launcher's own
// string table.
#pragma once

#include <windows.h>

#include "resource_ids.h"

// Set by WinMain before anything is read.
extern HINSTANCE launcherInstance;

// The item's text, cut to capacity - 1 characters; an absent item is empty.
// Returns the number of characters stored. For texts only shown to the user.
int readTextItem(UINT id, char *buffer, int capacity);

// The item's whole length in bytes of the active code page, which is what
// readTextItem would store with room enough; 0 when absent.
int itemByteLength(UINT id);

// The item's capacity in the table of items (terminator included).
int itemCapacity(UINT id);

// For items whose cut text would mean something else (lists, paths,
// arguments): an item longer than capacity - 1 bytes, or than its capacity
// in the table allows, ends the launcher with message 1013 (code 8) instead
// of being cut.
int readWholeItem(UINT id, char *buffer, int capacity);
int readNumberItem(UINT id);
// GetEnvironmentVariableA's contract: the length, or the size needed when
// the buffer is too small, or 0 when unset.
DWORD readEnvironmentVariable(const char *name, char *value, DWORD capacity);
COLORREF readColorItem(UINT id);
