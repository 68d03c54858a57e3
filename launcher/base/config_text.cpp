// The text rules of items and messages: numbers, colours, placeholders.
#include "base/config_text.h"

#include "base/text.h"

#include <limits.h>
#include <string.h>

int parseNumber(const char *text)
{
    const unsigned char *p = (const unsigned char *)text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    if (negative)
        return (int)-value;
    return value > INT_MAX ? INT_MAX : (int)value;
}

bool parsePlainNumber(const char *text, int *value)
{
    const char *p = text;
    if (*p == '+' || *p == '-')
        p++;
    if (!*p)
        return false;
    for (; *p; p++)
        if (*p < '0' || *p > '9')
            return false;
    *value = parseNumber(text);
    return true;
}

uint32_t parseColor(const char *text)
{
    // Each piece ends at a comma, which also ends the number rule, so the
    // pieces need no copies of their own.
    int parts[3] = {0, 0, 0};
    const char *p = text;
    for (int i = 0; i < 3; i++) {
        while (*p == ',')
            p++;
        if (!*p)
            break;
        parts[i] = parseNumber(p);
        p += strcspn(p, ",");
    }
    return (uint32_t)(parts[0] & 0xFF) | (uint32_t)(parts[1] & 0xFF) << 8 |
           (uint32_t)(parts[2] & 0xFF) << 16;
}

void substitutePlaceholder(char *text, size_t cap, const char *name, const char *value)
{
    if (!*name || cap == 0)
        return;
    char *at = strstr(text, name);
    if (!at)
        return;
    // Rebuilt in place, so the text may be of any capacity: the rest moves
    // to its new start first, then the value fills the gap before it.
    size_t prefix = (size_t)(at - text);
    const char *rest = at + strlen(name);
    size_t valueKept = fittingLength(value, strlen(value), cap - 1 - prefix);
    size_t restKept = fittingLength(rest, strlen(rest), cap - 1 - prefix - valueKept);
    memmove(text + prefix + valueKept, rest, restKept);
    memcpy(text + prefix, value, valueKept);
    text[prefix + valueKept + restKept] = 0;
}

const char *argumentTailOf(const char *commandLine)
{
    const char *p = commandLine;
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p == '"') {
        const char *close = strchr(p + 1, '"');
        p = close ? close + 1 : p + strlen(p);
    } else {
        while (*p && *p != ' ' && *p != '\t')
            p++;
    }
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}
