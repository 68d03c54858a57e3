// Reading environment variables in the launcher's code page.
#pragma once

#include <windows.h>

// GetEnvironmentVariableA's contract: the length, or the size needed when
// the buffer is too small, or 0 when unset.
DWORD readEnvironmentVariable(const char *name, char *value, DWORD capacity);
