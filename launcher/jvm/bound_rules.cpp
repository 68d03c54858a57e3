// The rules of jvm/bound_rules.h.
#include "jvm/bound_rules.h"

#include "jvm/modern_versions.h"
#include "jvm/version_rules.h"

// Versions of Java 1.x share their first number, so the text rule compares
// them digit by digit within one family; from the first number 2 on, text
// order is no longer number order ("10" sorts before "9").
static const unsigned long FIRST_MODERN_NUMBER = 2;
// Reading stops past this, so no text can overflow; the comparison with
// FIRST_MODERN_NUMBER is all it is for.
static const unsigned long NUMBER_LIMIT = 100000;

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isJavaVersionText(const char *text)
{
    if (!isDigit(text[0]))
        return false;
    char previous = 0;
    for (const char *p = text; *p; p++) {
        bool digit = isDigit(*p);
        if (!digit && *p != '.' && *p != '_')
            return false;
        if (!digit && !isDigit(previous))
            return false;
        previous = *p;
    }
    return isDigit(previous);
}

unsigned long firstVersionNumber(const char *text)
{
    unsigned long n = 0;
    for (const char *p = text; isDigit(*p) && n <= NUMBER_LIMIT; p++)
        n = n * 10 + (unsigned long)(*p - '0');
    return n;
}

BoundsFault boundsFault(const char *minimum, const char *maximum, bool modern)
{
    const char *bounds[] = {minimum, maximum};
    for (const char *bound : bounds)
        if (*bound && !isJavaVersionText(bound))
            return BOUNDS_BAD_VERSION;
    if (!modern)
        for (const char *bound : bounds)
            if (firstVersionNumber(bound) >= FIRST_MODERN_NUMBER)
                return BOUNDS_NEEDS_MODERN;
    if (!*minimum || !*maximum)
        return BOUNDS_FINE;
    // The minimum taken as a family name: the registry's filter compares it
    // with the maximum over the shorter of the two, which is exactly where
    // no version can pass both.
    bool meets = modern ? modernFamilyWithinBounds(minimum, "", maximum)
                        : versionFamilyWithinBounds(minimum, "", maximum);
    return meets ? BOUNDS_FINE : BOUNDS_MIN_ABOVE_MAX;
}
