// The canonical form of configured paths and the existence probe.
#pragma once

#include <windows.h>

#include "base/text.h"
#include "files/path_rules.h"

// A last-write time as two 32-bit halves, low half first.
struct FileTime {
    DWORD low;
    DWORD high;
};

// out (cap bytes) receives the launcher's own directory, with its trailing
// backslash. False (and empty or cut) when it is unknown or does not fit.
bool executableDirectoryOf(char *out, size_t cap);

// False when the launcher's directory is outside the code page and has no
// short form: its text, with question marks, names nothing, and a relative
// path under it cannot be found.
bool executableDirectoryIsNamed();

// out (cap bytes) receives the launcher's directory followed by path when
// path is relative, else path alone. False (and cut) when the result does
// not fit.
bool prefixExecutableDirectory(char *out, size_t cap, const char *path);

// out (cap bytes) receives the absolute, lower-cased form of path, anchored
// at the launcher's directory. An unresolvable path, or one that does not
// fit, gives the empty text, which names nothing. Returns out.
char *resolvePath(char *out, size_t cap, const char *path);

// True when a directory entry matches path; fills lastWrite when given.
bool probeFile(const char *path, FileTime *lastWrite = 0);
