// Pure rules of the user's arguments; see argument_rules.h.
#include "process/argument_rules.h"

#include <string.h>

// A path the system accepts, each unit at most three UTF-8 bytes.
enum { ARGUMENT_PATH_CAPACITY = 3 * PATH_CAPACITY };

static bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

static void appendBackslashes(TextBuilder *out, size_t count)
{
    for (size_t i = 0; out && i < count; i++)
        builderAppendChar(out, '\\');
}

static void appendTo(TextBuilder *out, char c)
{
    if (out)
        builderAppendChar(out, c);
}

const char *scanArgument(const char *p, TextBuilder *value)
{
    bool quoted = false;
    while (*p && (quoted || !isBlank(*p))) {
        size_t backslashes = 0;
        while (p[backslashes] == '\\')
            backslashes++;
        if (p[backslashes] != '"') {
            // Backslashes not before a quote are plain characters.
            appendBackslashes(value, backslashes);
            p += backslashes;
            if (*p && (quoted || !isBlank(*p)))
                appendTo(value, *p++);
            continue;
        }
        appendBackslashes(value, backslashes / 2);
        p += backslashes;
        if (backslashes % 2) {
            appendTo(value, '"');
            p++;
        } else if (quoted && p[1] == '"') {
            appendTo(value, '"');
            p += 2;
        } else {
            quoted = !quoted;
            p++;
        }
    }
    return p;
}

void appendQuotedArgument(TextBuilder *out, const char *value)
{
    if (*value && !strpbrk(value, " \t\"")) {
        builderAppend(out, value);
        return;
    }
    builderAppendChar(out, '"');
    size_t backslashes = 0;
    for (const char *p = value; *p; p++) {
        if (*p == '\\') {
            backslashes++;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        appendBackslashes(out, *p == '"' ? 2 * backslashes + 1 : backslashes);
        builderAppendChar(out, *p);
        backslashes = 0;
    }
    // Before the closing quote, too.
    appendBackslashes(out, 2 * backslashes);
    builderAppendChar(out, '"');
}

// Back to an earlier state: what was appended since is taken back.
static void rewind(TextBuilder *out, size_t length, bool overflow)
{
    out->length = length;
    out->overflow = overflow;
    if (out->capacity)
        out->text[length] = 0;
}

void appendCodePageArguments(TextBuilder *out, const char *utf8Tail,
                             const CodePageConversion *conversion)
{
    static char value[ARGUMENT_PATH_CAPACITY], shortForm[ARGUMENT_PATH_CAPACITY];
    const char *p = utf8Tail;
    while (*p) {
        if (isBlank(*p)) {
            builderAppendChar(out, *p++);
            continue;
        }
        const char *end = scanArgument(p, 0);
        size_t before = out->length;
        bool overflowed = out->overflow;
        if (!conversion->convert(conversion->context, p, (size_t)(end - p), out)) {
            // A character is lacking: the file the argument names, by its
            // short form, rather than question marks.
            TextBuilder path;
            builderInit(&path, value, sizeof value);
            scanArgument(p, &path);
            if (!path.overflow &&
                conversion->shortForm(conversion->context, value, shortForm, sizeof shortForm)) {
                rewind(out, before, overflowed);
                appendQuotedArgument(out, shortForm);
            }
        }
        p = end;
    }
}
