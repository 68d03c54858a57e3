// The user's arguments as the launcher passes them on, free of Win32: the
// command line is read in UTF-16 and each argument reaches the code page
// whole. A character the code page lacks must never become a quote or a
// blank there (the system's best fit turns a fullwidth quote into '"'),
// which would split one argument into several.
#pragma once

#include "base/text.h"

// Where the argument that starts at p (not a blank) ends, as the Microsoft
// C runtime splits a command line: blanks and tabs separate outside double
// quotes; 2n backslashes before a quote give n and the quote opens or
// closes; 2n+1 give n and a literal quote; "" inside quotes is one quote;
// other backslashes stay as written. value, when not null, receives the
// argument as main would see it (no terminator).
const char *scanArgument(const char *p, TextBuilder *value);

// Appends value as one argument that scanArgument reads back as value:
// as it is when it holds no blank or quote and is not empty, else quoted.
void appendQuotedArgument(TextBuilder *out, const char *value);

// The conversions of one start. context is passed back to each.
struct CodePageConversion {
    void *context;
    // Appends the UTF-8 text (length bytes) in the code page, each
    // character the code page lacks as '?'; false when one was lacking.
    bool (*convert)(void *context, const char *text, size_t length, TextBuilder *out);
    // The short form, in the code page, of the file the UTF-8 text names
    // (terminated); false when it names none, has none or that lacks a
    // character too.
    bool (*shortForm)(void *context, const char *path, char *out, size_t cap);
};

// Appends the arguments of utf8Tail (the command line after the program
// name, in UTF-8) in the code page. An argument the code page holds is
// written as it was typed; one holding a character it lacks becomes the
// short form of the file it names, quoted where needed, or else is written
// with '?' for each such character. Blanks between arguments stay as they
// were. Overflow is reported through the builder.
void appendCodePageArguments(TextBuilder *out, const char *utf8Tail,
                             const CodePageConversion *conversion);
