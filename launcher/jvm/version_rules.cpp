// The text version rules of Java 1.x: the version line, the bounds, the cache key.
#include "jvm/version_rules.h"

#include "base/text.h"

#include <string.h>

static const char versionPrefix[] = "java version \"";
static const char cacheParentKey[] = "SOFTWARE\\tarvosoft\\strix\\jvms\\";

// Compares over at most n characters; a text that ends first is lower.
static int compareOver(const char *v, const char *bound, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char a = (unsigned char)v[i], b = (unsigned char)bound[i];
        if (a != b)
            return a < b ? -1 : 1;
        if (!a)
            break;
    }
    return 0;
}

bool versionWithinBounds(const char *version, const char *minimum, const char *maximum)
{
    if (compareOver(version, minimum, strlen(minimum)) < 0)
        return false;
    return compareOver(version, maximum, strlen(maximum)) <= 0;
}

static size_t shorter(size_t a, size_t b)
{
    return a < b ? a : b;
}

bool versionFamilyWithinBounds(const char *name, const char *minimum, const char *maximum)
{
    size_t n = strlen(name);
    if (compareOver(name, minimum, shorter(n, strlen(minimum))) < 0)
        return false;
    return compareOver(name, maximum, shorter(n, strlen(maximum))) <= 0;
}

int compareVersionNames(const char *a, const char *b)
{
    // strcmp compares as unsigned characters.
    return strcmp(a, b);
}

VersionScan scanVersionOutput(const char *output, size_t length, char *version, size_t cap)
{
    size_t prefixLength = sizeof versionPrefix - 1;
    size_t compared = shorter(length, prefixLength);
    if (memcmp(output, versionPrefix, compared) != 0)
        return VERSION_REJECTED;
    if (length < prefixLength)
        return VERSION_INCOMPLETE;
    const char *text = output + prefixLength;
    const char *cr = findCharN(text, length - prefixLength, '\r');
    if (!cr)
        return VERSION_INCOMPLETE;
    // The character before the carriage return is the closing quote; a
    // carriage return right after the opening quote leaves no version.
    if (cr == text)
        return VERSION_REJECTED;
    size_t versionLength = (size_t)(cr - text) - 1;
    if (!copyTextN(version, cap, text, versionLength))
        return VERSION_REJECTED;
    return VERSION_FOUND;
}

bool cacheKeyFor(const char *javaPath, char *out, size_t cap)
{
    TextBuilder key;
    builderInit(&key, out, cap);
    builderAppend(&key, cacheParentKey);
    for (const char *p = javaPath; *p; p++)
        builderAppendChar(&key, *p == '\\' ? '/' : *p);
    return !key.overflow;
}
