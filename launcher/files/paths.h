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

// In a 32-bit process on 64-bit Windows, a path in the system folder
// (System32) names a file of SysWOW64: the system redirects it. A runtime
// that a 64-bit installer put into the real folder is reached through
// Sysnative. path (cap bytes) becomes the Sysnative path when that file
// exists, else the SysWOW64 path, the file that would run under the old
// name: either way the path of what is actually run, lower-cased as
// resolvePath leaves it. Any other path, or on any other system, stays.
void seeThroughRedirection(char *path, size_t cap);
