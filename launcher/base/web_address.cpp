// The rule of base/web_address.h: http:// or https:// pages only.
#include "base/web_address.h"

#include <stddef.h>

// Letters compare without case, the rest exactly.
static bool sameSchemeChar(char c, char wanted)
{
    if (wanted >= 'a' && wanted <= 'z')
        return c == wanted || c == wanted - ('a' - 'A');
    return c == wanted;
}

static size_t schemeLength(const char *text)
{
    static const char *const schemes[] = {"http://", "https://"};
    for (const char *scheme : schemes) {
        size_t i = 0;
        while (scheme[i] && sameSchemeChar(text[i], scheme[i]))
            i++;
        if (!scheme[i])
            return i;
    }
    return 0;
}

bool isWebAddress(const char *text)
{
    size_t start = schemeLength(text);
    if (start == 0 || text[start] == 0)
        return false;
    for (const char *p = text + start; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c <= ' ' || c == 0x7F || c == '"')
            return false;
    }
    return true;
}
