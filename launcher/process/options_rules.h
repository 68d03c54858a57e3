// The rules of the VM options file, free of Win32: which lines are options,
// how %NAME% is replaced and how an option is written onto the command line.
#pragma once

#include "base/text.h"

enum {
    OPTIONS_FILE_LIMIT = 8192,  // bytes
    OPTIONS_LINE_LIMIT = 2047,  // bytes of one line, its line end not counted
    BYTE_ORDER_MARK_LENGTH = 3, // EF BB BF, UTF-8's byte-order mark
};

enum OptionsFileResult {
    OPTIONS_APPENDED,      // every option is on the line (which may have overflowed)
    OPTIONS_NOT_TEXT,      // a zero byte (UTF-16, for one), or a byte-order mark past the start
    OPTIONS_FILE_TOO_LONG, // more than OPTIONS_FILE_LIMIT bytes
    OPTIONS_LINE_TOO_LONG, // a line of more than OPTIONS_LINE_LIMIT bytes
    OPTIONS_QUOTE,         // an option holds a double quote once replaced
    OPTIONS_NOT_AN_OPTION, // a line that does not start with - once replaced
    OPTIONS_CHOOSES_RUN,   // an option that would choose what the VM runs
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

// True when the file starts with a UTF-8 byte-order mark: its text is UTF-8,
// whatever the launcher's code page.
bool startsWithByteOrderMark(const char *text, size_t length);

// True when option (length n, once replaced) would choose what the VM runs
// instead of the launcher's main class and classpath (-jar, -cp, -classpath,
// --class-path, -m, --module, -splash:), end the VM before it runs it
// (-version, --dry-run, -help and their like), bring in a file of further
// options (-XX:VMOptionsFile=, -XX:Flags=), or set one of the launcher's own
// properties (-Dstrix.).
bool optionChoosesRun(const char *option, size_t n);

// Appends the options of a whole file, each after one blank: CR, LF and
// CR LF each end a line; lines are trimmed of blanks and tabs, and empty
// ones and those starting with # are skipped, as is a UTF-8 byte-order mark
// at the start (one anywhere else makes the file no text). Every other line,
// once replaced, must start with - and may not choose what runs. An option
// holding a blank or a tab goes in double quotes (with the backslashes
// before the closing quote doubled, so they stay backslashes). scratch holds
// one replaced option; one that does not fit overflows line. A file that
// breaks a limit or is no text appends nothing.
OptionsFileResult appendOptionsFile(TextBuilder *line, const char *text, size_t length,
                                    VariableAppender variable, void *context, char *scratch,
                                    size_t scratchCapacity);
