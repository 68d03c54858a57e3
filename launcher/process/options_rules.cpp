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

// The rules that hold for the whole file, checked before anything is
// appended.
static OptionsFileResult checkFile(const char *text, size_t length)
{
    if (length > OPTIONS_FILE_LIMIT)
        return OPTIONS_FILE_TOO_LONG;
    if (memchr(text, 0, length))
        return OPTIONS_NOT_TEXT;
    size_t start = 0;
    while (start < length) {
        const char *newline = findCharN(text + start, length - start, '\n');
        size_t end = newline ? (size_t)(newline - text) : length;
        size_t lineLength = end - start;
        if (lineLength > 0 && text[end - 1] == '\r')
            lineLength--;
        if (lineLength > OPTIONS_LINE_LIMIT)
            return OPTIONS_LINE_TOO_LONG;
        start = end + 1;
    }
    return OPTIONS_APPENDED;
}

OptionsFileResult appendOptionsFile(TextBuilder *line, const char *text, size_t length,
                                    VariableAppender variable, void *context, char *scratch,
                                    size_t scratchCapacity)
{
    OptionsFileResult checked = checkFile(text, length);
    if (checked != OPTIONS_APPENDED)
        return checked;
    size_t start = 0;
    if (length >= 3 && memcmp(text, byteOrderMark, 3) == 0)
        start = 3;
    while (start < length) {
        const char *newline = findCharN(text + start, length - start, '\n');
        size_t end = newline ? (size_t)(newline - text) : length;
        size_t first = start, last = end;
        start = end + 1;
        if (last > first && text[last - 1] == '\r')
            last--;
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
        if (findCharN(option.text, option.length, '"'))
            return OPTIONS_QUOTE;
        // A variable set to nothing leaves nothing to pass.
        if (option.length == 0)
            continue;
        builderAppendChar(line, ' ');
        if (findCharN(option.text, option.length, ' ') ||
            findCharN(option.text, option.length, '\t'))
            appendQuoted(line, option.text, option.length);
        else
            builderAppendN(line, option.text, option.length);
    }
    return OPTIONS_APPENDED;
}
