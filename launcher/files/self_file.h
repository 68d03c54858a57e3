// The launcher's own executable file: its path, and the archive a build may
// carry after its image.
#pragma once

#include <stddef.h>

// The full path of the running executable as the system names it, case
// kept, in the form the A functions take (its short form when the code page
// lacks a character of it; see files/ansi_path.h). False (and empty) when it
// does not fit in cap.
bool launcherFilePath(char *out, size_t cap);

// The same, telling a path that does not fit from one the system does not
// give.
enum SelfPathResult { SELF_PATH_READ, SELF_PATH_TOO_LONG, SELF_PATH_UNREADABLE };
SelfPathResult readLauncherFilePath(char *out, size_t cap);

// Its folder, without the trailing backslash.
bool launcherFolder(char *out, size_t cap);

// True when a zip archive follows the executable's image, so that the file
// itself is a classpath archive.
bool launcherHoldsArchive();
