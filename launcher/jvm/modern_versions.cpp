// The numeric version rules of item modernJava and the V entry's runtime list.
#include "jvm/modern_versions.h"

#include "base/text.h"

#include <stdlib.h>
#include <string.h>

static const char versionWord[] = " version \"";

// Real versions have at most five components; more are ignored.
enum { MAX_COMPONENTS = 8 };
// Larger numbers all read as this one, so no text can overflow a component.
static const unsigned long COMPONENT_LIMIT = 999999999ul;

struct Components {
    unsigned long value[MAX_COMPONENTS];
    size_t count;
};

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

static void readComponents(const char *text, Components *c)
{
    c->count = 0;
    const char *p = text;
    while (isDigit(*p)) {
        unsigned long n = 0;
        for (; isDigit(*p); p++) {
            n = n * 10 + (unsigned long)(*p - '0');
            if (n > COMPONENT_LIMIT)
                n = COMPONENT_LIMIT;
        }
        if (c->count < MAX_COMPONENTS)
            c->value[c->count++] = n;
        if ((*p != '.' && *p != '_') || !isDigit(p[1]))
            break;
        p++;
    }
    // Before Java 9 the product version was 1.N.
    if (c->count >= 2 && c->value[0] == 1 && c->value[1] >= 2) {
        memmove(c->value, c->value + 1, (c->count - 1) * sizeof *c->value);
        c->count--;
    }
}

static unsigned long componentAt(const Components &c, size_t i)
{
    return i < c.count ? c.value[i] : 0;
}

static int compareOver(const Components &a, const Components &b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        unsigned long x = componentAt(a, i), y = componentAt(b, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

static size_t shorter(size_t a, size_t b)
{
    return a < b ? a : b;
}

// overShorter: the family filter's rule; otherwise over the bound's count.
static bool withinBounds(const char *version, const char *minimum, const char *maximum,
                         bool overShorter)
{
    Components v, low, high;
    readComponents(version, &v);
    readComponents(minimum, &low);
    readComponents(maximum, &high);
    size_t lowCount = overShorter ? shorter(v.count, low.count) : low.count;
    size_t highCount = overShorter ? shorter(v.count, high.count) : high.count;
    return compareOver(v, low, lowCount) >= 0 && compareOver(v, high, highCount) <= 0;
}

bool modernVersionWithinBounds(const char *version, const char *minimum, const char *maximum)
{
    return withinBounds(version, minimum, maximum, false);
}

bool modernFamilyWithinBounds(const char *name, const char *minimum, const char *maximum)
{
    return withinBounds(name, minimum, maximum, true);
}

int compareModernVersions(const char *a, const char *b)
{
    Components x, y;
    readComponents(a, &x);
    readComponents(b, &y);
    return compareOver(x, y, x.count > y.count ? x.count : y.count);
}

enum LineVerdict { LINE_NOT_VERSION, LINE_VERSION_FOUND, LINE_VERSION_TOO_LONG };

// One line without its line feed; it may still be growing.
static LineVerdict readLine(const char *line, size_t length, char *version, size_t cap)
{
    size_t word = 0;
    while (word < length && line[word] != ' ' && line[word] != '\t' && line[word] != '\r' &&
           line[word] != 0)
        word++;
    size_t wordLength = sizeof versionWord - 1;
    if (word == 0 || length - word < wordLength ||
        memcmp(line + word, versionWord, wordLength) != 0)
        return LINE_NOT_VERSION;
    const char *text = line + word + wordLength;
    size_t rest = length - word - wordLength;
    for (size_t i = 0; i < rest; i++) {
        if (text[i] == '\r' || text[i] == 0)
            return LINE_NOT_VERSION;
        if (text[i] == '"')
            return copyTextN(version, cap, text, i) ? LINE_VERSION_FOUND : LINE_VERSION_TOO_LONG;
    }
    return LINE_NOT_VERSION;
}

VersionScan scanModernVersionOutput(const char *output, size_t length, char *version, size_t cap)
{
    size_t start = 0;
    while (start < length) {
        const char *lf = findCharN(output + start, length - start, '\n');
        size_t lineLength = lf ? (size_t)(lf - output) - start : length - start;
        LineVerdict verdict = readLine(output + start, lineLength, version, cap);
        if (verdict == LINE_VERSION_FOUND)
            return VERSION_FOUND;
        if (verdict == LINE_VERSION_TOO_LONG)
            return VERSION_REJECTED;
        // A line still arriving may yet become the version line.
        if (!lf)
            return VERSION_INCOMPLETE;
        start += lineLength + 1;
    }
    return VERSION_INCOMPLETE;
}

bool runtimeListAdd(RuntimeList *list, const char *version, const char *home)
{
    if (list->count == list->capacity) {
        size_t capacity = list->capacity ? list->capacity * 2 : 8;
        FoundRuntime *items = (FoundRuntime *)realloc(list->items, capacity * sizeof *items);
        if (!items)
            return false;
        list->items = items;
        list->capacity = capacity;
    }
    size_t versionSize = strlen(version) + 1, homeSize = strlen(home) + 1;
    char *copy = (char *)malloc(versionSize + homeSize);
    if (!copy)
        return false;
    memcpy(copy, version, versionSize);
    memcpy(copy + versionSize, home, homeSize);
    FoundRuntime *found = &list->items[list->count++];
    found->version = copy;
    found->home = copy + versionSize;
    return true;
}

void runtimeListOrder(RuntimeList *list)
{
    // Insertion sort: stable, and the lists are a handful of entries.
    for (size_t i = 1; i < list->count; i++) {
        FoundRuntime moving = list->items[i];
        size_t j = i;
        for (; j > 0 && compareModernVersions(list->items[j - 1].version, moving.version) < 0; j--)
            list->items[j] = list->items[j - 1];
        list->items[j] = moving;
    }
    size_t kept = 0;
    for (size_t i = 0; i < list->count; i++) {
        bool seen = false;
        for (size_t k = 0; k < kept && !seen; k++)
            seen = sameJavaHome(list->items[k].home, list->items[i].home);
        if (seen)
            free(list->items[i].version);
        else
            list->items[kept++] = list->items[i];
    }
    list->count = kept;
}

void runtimeListFree(RuntimeList *list)
{
    for (size_t i = 0; i < list->count; i++)
        free(list->items[i].version);
    free(list->items);
    list->items = 0;
    list->count = list->capacity = 0;
}

size_t javaHomeLength(const char *home)
{
    size_t length = strlen(home);
    return length && home[length - 1] == '\\' ? length - 1 : length;
}

static char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

bool sameJavaHome(const char *a, const char *b)
{
    size_t length = javaHomeLength(a);
    if (length != javaHomeLength(b))
        return false;
    for (size_t i = 0; i < length; i++)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}
