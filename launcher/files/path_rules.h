// Path text rules, free of Win32.
#pragma once

#include <stddef.h>

// True when the path needs the launcher's directory in front of it. Only
// "X:\" and "\\" (after an optional leading quote) make a path absolute.
bool isRelativePath(const char *path);

// The program name at the head of a process command line: after a leading
// quote up to the next quote, otherwise up to the first blank. False when a
// quote is never closed or the name does not fit in cap.
bool programNameOf(const char *commandLine, char *out, size_t cap);

// Length of the directory part of a path, up to and including its last
// backslash; 0 when it has none.
size_t directoryPartLength(const char *path);

// When path lies in folder (the same text, ASCII letters in any case, then
// a backslash), out (cap bytes) receives replacement followed by the rest
// of path from that backslash. False when it does not lie there, or the
// result does not fit.
bool replaceFolder(const char *path, const char *folder, const char *replacement, char *out,
                   size_t cap);

// Which text of a path the A functions get while the active code page
// cannot hold every character of it: its long form when the code page holds
// it, else its short (8.3) form when there is one and the code page holds
// that, else the long form with a question mark for each character lacking,
// which names no file (a best-fit letter could name another one).
enum AnsiPathChoice {
    ANSI_PATH_LONG,
    ANSI_PATH_SHORT,
    ANSI_PATH_UNNAMED, // the long form with ? marks: no A function finds it
};
AnsiPathChoice chooseAnsiPath(bool longFits, bool shortExists, bool shortFits);

// The name a directory listing gives the A functions for an entry: its long
// name, unless that holds a question mark, which no file name does: the code
// page lacked a character, and the short name (when the volume made one)
// names the file instead. Without one the long name stays, and names nothing.
const char *listedNameOf(const char *longName, const char *shortName);
