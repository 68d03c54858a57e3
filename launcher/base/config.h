// Reading the configuration items and messages of the launcher's own
// string table.
#pragma once

#include <windows.h>

#include "resource_ids.h"

// Set by WinMain before anything is read.
extern HINSTANCE launcherInstance;

// The item's text, cut to capacity - 1 characters; an absent item is empty.
// Returns the number of characters stored.
int readTextItem(UINT id, char *buffer, int capacity);
int readNumberItem(UINT id);
// GetEnvironmentVariableA's contract: the length, or the size needed when
// the buffer is too small, or 0 when unset.
DWORD readEnvironmentVariable(const char *name, char *value, DWORD capacity);
COLORREF readColorItem(UINT id);
