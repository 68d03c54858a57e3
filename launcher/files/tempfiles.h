// The communication file of a start.
#pragma once

#include <stddef.h>

// Fills out (cap bytes) with the path of a new, empty file in the temporary
// directory. False when none could be made or its path does not fit.
bool makeTempFile(char *out, size_t cap);

// Deletes the file, and records it for the next start when it survives.
void deleteFileOrDefer(const char *path);
