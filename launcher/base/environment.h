// Reading environment variables in the launcher's code page.
#pragma once

#include <stddef.h>

// GetEnvironmentVariableA's contract: the length, or the size needed when
// the buffer (capacity bytes) is too small, or 0 when unset.
size_t readEnvironmentVariable(const char *name, char *value, size_t capacity);
