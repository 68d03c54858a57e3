// The rules of the VM options file, free of Win32: which lines are options,
// how %NAME% is replaced and how an option is written onto the command line.
#pragma once

#include "base/text.h"

enum {
    OPTIONS_FILE_LIMIT = 8192, // bytes
    OPTIONS_LINE_LIMIT = 2047, // characters of one line, its line end not counted
};

enum OptionsFileResult {
    OPTIONS_APPENDED,      // every option is on the line (which may have overflowed)
    OPTIONS_NOT_TEXT,      // a zero byte: not a text file (UTF-16, for one)
    OPTIONS_FILE_TOO_LONG, // more than OPTIONS_FILE_LIMIT bytes
    OPTIONS_LINE_TOO_LONG, // a line of more than OPTIONS_LINE_LIMIT characters
    OPTIONS_QUOTE,         // an option holds a double quote once replaced
};

// Appends the value of the variable name (length n) to out; false when the
// variable is not set, and then out is left as it was. The caller may
// answer names of its own before it asks the environment.
typedef bool (*VariableAppender)(TextBuilder *out, const char *name, size_t n, void *context);

// Writes line (length n) into out with each %NAME% replaced by the
// variable's value, an unset one left as written, and %% as one %. A % that
// no other closes stays as it is.
void expandOptionLine(TextBuilder *out, const char *line, size_t n, VariableAppender variable,
                      void *context);

// Appends the options of a whole file, each after one blank: lines end at LF
// (a CR before it is dropped), are trimmed of blanks and tabs, and empty
// ones and those starting with # are skipped, as is a UTF-8 byte-order
// mark. An option holding a blank or a tab goes in double quotes (with the
// backslashes before the closing quote doubled, so they stay backslashes).
// scratch holds one replaced option; one that does not fit overflows line.
// A file that breaks a limit or is no text appends nothing.
OptionsFileResult appendOptionsFile(TextBuilder *line, const char *text, size_t length,
                                    VariableAppender variable, void *context, char *scratch,
                                    size_t scratchCapacity);
