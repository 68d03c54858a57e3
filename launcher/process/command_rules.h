// Text rules of the Java command line, free of Win32: the routing of the
// launcher's own -J arguments and the fields of classpath entries.
#pragma once

#include "base/text.h"

// Appends each leading -J argument, without its -J and after one blank, and
// sets applicationPart to where the application's arguments begin. False
// when an argument is malformed: a blank right after -J, or a quote that
// is never closed.
bool routeVmArguments(TextBuilder *line, const char *argumentTail, const char **applicationPart);

// Appends the argument from start through the quote that closes the one at
// quote; returns where routing goes on, or null when it is never closed.
const char *copyQuotedVmArgument(TextBuilder *line, const char *quote, const char *start,
                                 char quoteChar);

struct ClasspathEntry {
    char kind;
    bool required;
    const char *operand;
    size_t operandLength;
};

// Kind letter, required flag ("1" only) and operand of one list entry.
// False for an entry of one character, which has neither flag nor operand.
bool parseClasspathEntry(const char *entry, size_t length, ClasspathEntry *out);

// directory\*.extension (no second dot when extension starts with one).
bool archivePattern(char *out, size_t cap, const char *directory, const char *extension);
