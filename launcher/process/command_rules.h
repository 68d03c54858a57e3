// Text rules of the Java command line, free of Win32: the routing of the
// launcher's own -J arguments and the joining of the classpath.
#pragma once

#include "base/item_grammar.h"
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

// Joins classpath elements with ";" so that no element is empty and none
// trails: Java reads an empty element as its current directory, which is
// wherever the user started from.
struct ClasspathJoin {
    TextBuilder *line;
    bool any; // an element was added, so the next one needs a separator
};

void classpathBegin(ClasspathJoin *join, TextBuilder *line);
// Adds one element; an empty one adds nothing.
void classpathAdd(ClasspathJoin *join, const char *element, size_t length);
// Adds each non-empty element of a ";"-separated list, as written.
void classpathAddList(ClasspathJoin *join, const char *list);

// directory\*.extension (no second dot when extension starts with one).
bool archivePattern(char *out, size_t cap, const char *directory, const char *extension);

// The launcher's own placeholders: %EXEDIR%, its folder without a trailing
// backslash, and %EXEFILE%, its full path, both in their own case. Their
// names are read in any case (%exedir%), as variable names are, and win over
// environment variables of the same names.
struct LauncherPlaceholders {
    const char *folder;
    const char *file;
};

// The value of the placeholder called name (length bytes, without its
// percent signs) when it is one of the launcher's own, else null.
const char *launcherPlaceholderValue(const LauncherPlaceholders *values, const char *name,
                                     size_t length);

// Appends text with every %EXEDIR% and %EXEFILE% in it replaced; other
// percent signs stay as they are.
void appendWithLauncherPlaceholders(TextBuilder *line, const char *text,
                                    const LauncherPlaceholders *values);
