// The -J routing, the classpath join and the launcher's placeholders.
#include "process/command_rules.h"

#include <string.h>

static const char *earlierOf(const char *a, const char *b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return a < b ? a : b;
}

const char *copyQuotedVmArgument(TextBuilder *line, const char *quote, const char *start,
                                 char quoteChar)
{
    const char *close = strchr(quote + 1, quoteChar);
    if (!close)
        return 0;
    builderAppendChar(line, ' ');
    builderAppendN(line, start, (size_t)(close - start) + 1);
    const char *next = close + 1;
    return *next == ' ' ? next + 1 : next;
}

bool routeVmArguments(TextBuilder *line, const char *argumentTail, const char **applicationPart)
{
    const char *p = argumentTail;
    while (p[0] == '-' && p[1] == 'J') {
        const char *s = p + 2;
        // Only the blank separates arguments here; a tab is an ordinary character.
        const char *blank = strchr(s, ' ');
        const char *quote = earlierOf(strchr(s, '"'), strchr(s, '\''));
        if (blank == s)
            return false;
        if (blank && (!quote || blank < quote)) {
            builderAppendChar(line, ' ');
            builderAppendN(line, s, (size_t)(blank - s));
            p = blank + 1;
        } else if (quote) {
            p = copyQuotedVmArgument(line, quote, s, *quote);
            if (!p)
                return false;
        } else {
            builderAppendChar(line, ' ');
            builderAppend(line, s);
            p = s + strlen(s);
        }
    }
    *applicationPart = p;
    return true;
}

void classpathBegin(ClasspathJoin *join, TextBuilder *line)
{
    join->line = line;
    join->any = false;
}

void classpathAdd(ClasspathJoin *join, const char *element, size_t length)
{
    if (length == 0)
        return;
    if (join->any)
        builderAppendChar(join->line, ';');
    builderAppendN(join->line, element, length);
    join->any = true;
}

void classpathAddList(ClasspathJoin *join, const char *list)
{
    ListCursor cursor;
    const char *element;
    size_t length;
    listBegin(&cursor, list);
    while (listNext(&cursor, &element, &length))
        classpathAdd(join, element, length);
}

bool archivePattern(char *out, size_t cap, const char *directory, const char *extension)
{
    TextBuilder pattern;
    builderInit(&pattern, out, cap);
    builderAppend(&pattern, directory);
    builderAppend(&pattern, "\\*");
    if (extension[0] != '.')
        builderAppendChar(&pattern, '.');
    builderAppend(&pattern, extension);
    return !pattern.overflow;
}

// Variable names are read in any case, as the system reads them, so the
// launcher's own names are too.
static bool isName(const char *name, size_t length, const char *upper)
{
    if (length != strlen(upper))
        return false;
    for (size_t i = 0; i < length; i++) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

const char *launcherPlaceholderValue(const LauncherPlaceholders *values, const char *name,
                                     size_t length)
{
    if (isName(name, length, "EXEDIR"))
        return values->folder;
    if (isName(name, length, "EXEFILE"))
        return values->file;
    return 0;
}

void appendWithLauncherPlaceholders(TextBuilder *line, const char *text,
                                    const LauncherPlaceholders *values)
{
    while (*text) {
        if (*text == '%') {
            const char *close = strchr(text + 1, '%');
            const char *value =
                close ? launcherPlaceholderValue(values, text + 1, (size_t)(close - text - 1)) : 0;
            if (value) {
                builderAppend(line, value);
                text = close + 1;
                continue;
            }
        }
        builderAppendChar(line, *text++);
    }
}
