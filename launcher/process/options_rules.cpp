// The rules of the VM options file (item vmOptionsFile).
#include "process/options_rules.h"

#include <string.h>

static const char byteOrderMark[] = "\xEF\xBB\xBF";

void expandOptionLine(TextBuilder *out, const char *line, size_t n, VariableAppender variable,
                      void *context)
{
    size_t i = 0;
    while (i < n) {
        const char *percent = findCharN(line + i, n - i, '%');
        if (!percent) {
            builderAppendN(out, line + i, n - i);
            return;
        }
        size_t at = (size_t)(percent - line);
        builderAppendN(out, line + i, at - i);
        if (at + 1 < n && line[at + 1] == '%') {
            builderAppendChar(out, '%');
            i = at + 2;
            continue;
        }
        const char *close = findCharN(line + at + 1, n - at - 1, '%');
        if (!close) {
            builderAppendN(out, line + at, n - at);
            return;
        }
        size_t end = (size_t)(close - line);
        if (!variable(out, line + at + 1, end - at - 1, context))
            builderAppendN(out, line + at, end - at + 1);
        i = end + 1;
    }
}

static bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The CommandLineToArgv rule: backslashes are literal unless a quote follows
// them, so only those right before the closing quote need doubling.
static void appendQuoted(TextBuilder *line, const char *option, size_t n)
{
    size_t trailing = 0;
    while (trailing < n && option[n - 1 - trailing] == '\\')
        trailing++;
    builderAppendChar(line, '"');
    builderAppendN(line, option, n);
    for (size_t k = 0; k < trailing; k++)
        builderAppendChar(line, '\\');
    builderAppendChar(line, '"');
}

// One line of the file: [first, last) its text without the line end;
// *next where the following line starts. CR, LF and CR LF each end a line,
// so a file saved with any of them reads the same.
static void nextLine(const char *text, size_t length, size_t *next, size_t *first, size_t *last)
{
    size_t at = *next;
    *first = at;
    while (at < length && text[at] != '\r' && text[at] != '\n')
        at++;
    *last = at;
    if (at < length && text[at] == '\r')
        at++;
    if (at < length && text[at] == '\n')
        at++;
    *next = at;
}

bool startsWithByteOrderMark(const char *text, size_t length)
{
    return length >= BYTE_ORDER_MARK_LENGTH &&
           memcmp(text, byteOrderMark, BYTE_ORDER_MARK_LENGTH) == 0;
}

// A mark past the start is what a file pasted into another, or saved twice,
// holds; its bytes would reach Java as part of an option.
static bool holdsLaterByteOrderMark(const char *text, size_t length)
{
    for (size_t at = 1; at + BYTE_ORDER_MARK_LENGTH <= length; at++)
        if (memcmp(text + at, byteOrderMark, BYTE_ORDER_MARK_LENGTH) == 0)
            return true;
    return false;
}

// The rules that hold for the whole file, checked before anything is
// appended.
static OptionsFileResult checkFile(const char *text, size_t length)
{
    if (length > OPTIONS_FILE_LIMIT)
        return OPTIONS_FILE_TOO_LONG;
    if (memchr(text, 0, length) || holdsLaterByteOrderMark(text, length))
        return OPTIONS_NOT_TEXT;
    size_t next = 0;
    while (next < length) {
        size_t first, last;
        nextLine(text, length, &next, &first, &last);
        if (last - first > OPTIONS_LINE_LIMIT)
            return OPTIONS_LINE_TOO_LONG;
    }
    return OPTIONS_APPENDED;
}

// The options that choose the program: a name alone, or followed by = or
// by a blank (a value written on the same line). Those that print and end
// the VM choose it too: the application would never run.
// clang-format off
static const char *const runChoosingNames[] = {
    "-jar", "-cp", "-classpath", "--class-path", "-m", "--module",
    "-version", "--version", "--dry-run", "-?", "-h", "-help", "--help", "-X", "--help-extra",
    "-d", "--describe-module", "--list-modules", "--validate-modules",
};
// clang-format on
// And those that are a prefix: the VM's own splash, the properties through
// which the launcher and its library talk, and the VM's own files of
// options, which could bring in any of the others.
static const char *const runChoosingPrefixes[] = {"-splash:", "-Dstrix.",
                                                  "-XX:VMOptionsFile=", "-XX:Flags="};

bool optionChoosesRun(const char *option, size_t n)
{
    for (const char *name : runChoosingNames) {
        size_t length = strlen(name);
        if (n >= length && memcmp(option, name, length) == 0 &&
            (n == length || option[length] == '=' || isBlank(option[length])))
            return true;
    }
    for (const char *prefix : runChoosingPrefixes) {
        size_t length = strlen(prefix);
        if (n >= length && memcmp(option, prefix, length) == 0)
            return true;
    }
    return false;
}

// The rules of one option, once replaced.
static OptionsFileResult refusedOption(const char *option, size_t n)
{
    if (findCharN(option, n, '"'))
        return OPTIONS_QUOTE;
    // Anything else would reach the VM as its main class.
    if (option[0] != '-')
        return OPTIONS_NOT_AN_OPTION;
    if (optionChoosesRun(option, n))
        return OPTIONS_CHOOSES_RUN;
    return OPTIONS_APPENDED;
}

OptionsFileResult appendOptionsFile(TextBuilder *line, const char *text, size_t length,
                                    VariableAppender variable, void *context, char *scratch,
                                    size_t scratchCapacity)
{
    OptionsFileResult checked = checkFile(text, length);
    if (checked != OPTIONS_APPENDED)
        return checked;
    size_t next = startsWithByteOrderMark(text, length) ? BYTE_ORDER_MARK_LENGTH : 0;
    OptionsFileResult refused = OPTIONS_APPENDED;
    size_t lineBefore = line->length;
    bool overflowBefore = line->overflow;
    while (next < length && refused == OPTIONS_APPENDED) {
        size_t first, last;
        nextLine(text, length, &next, &first, &last);
        while (first < last && isBlank(text[first]))
            first++;
        while (last > first && isBlank(text[last - 1]))
            last--;
        if (first == last || text[first] == '#')
            continue;

        TextBuilder option;
        builderInit(&option, scratch, scratchCapacity);
        expandOptionLine(&option, text + first, last - first, variable, context);
        if (option.overflow) {
            line->overflow = true;
            continue;
        }
        // A variable set to nothing leaves nothing to pass.
        if (option.length == 0)
            continue;
        refused = refusedOption(option.text, option.length);
        if (refused != OPTIONS_APPENDED)
            break;
        builderAppendChar(line, ' ');
        if (findCharN(option.text, option.length, ' ') ||
            findCharN(option.text, option.length, '\t'))
            appendQuoted(line, option.text, option.length);
        else
            builderAppendN(line, option.text, option.length);
    }
    // A refused file leaves the line as it was.
    if (refused != OPTIONS_APPENDED) {
        line->length = lineBefore;
        line->overflow = overflowBefore;
        if (line->capacity > 0)
            line->text[lineBefore] = 0;
    }
    return refused;
}
