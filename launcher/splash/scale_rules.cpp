// The rules of splash/scale_rules.h.
#include "splash/scale_rules.h"

#include <string.h>

const int splashScalePercents[SPLASH_SCALE_COUNT] = {100, 125, 150, 175, 200, 250, 300};

enum { PERCENT = 100 };

// numerator / denominator rounded to the nearest, halves away from zero;
// 64 bits inside, so no configured number can overflow.
static int roundedQuotient(int64_t numerator, int64_t denominator)
{
    int64_t half = denominator / 2;
    int64_t q =
        numerator >= 0 ? (numerator + half) / denominator : (numerator - half) / denominator;
    if (q > INT32_MAX)
        return INT32_MAX;
    if (q < INT32_MIN)
        return INT32_MIN;
    return (int)q;
}

int scaleToDpi(int value, int dpi)
{
    return roundedQuotient((int64_t)value * dpi, SPLASH_BASE_DPI);
}

int scaleToPercent(int value, int percent)
{
    return roundedQuotient((int64_t)value * percent, PERCENT);
}

int fontHeightAtDpi(int points, int dpi)
{
    return -roundedQuotient((int64_t)points * dpi, POINTS_PER_INCH);
}

SplashBitmapChoice chooseSplashBitmap(unsigned available, int dpi)
{
    available |= 1;
    // Compared as percent * 96 against dpi * 100, so no scale is rounded.
    const int64_t wanted = (int64_t)dpi * PERCENT;
    int largest = 0, larger = -1;
    for (int i = 0; i < SPLASH_SCALE_COUNT; i++) {
        if (!(available & (1u << i)))
            continue;
        int64_t made = (int64_t)splashScalePercents[i] * SPLASH_BASE_DPI;
        if (made == wanted)
            return {i, true};
        if (made > wanted && larger < 0)
            larger = i;
        largest = i;
    }
    return {larger >= 0 ? larger : largest, false};
}

SplashGeometry splashGeometryAt(const SplashLayout &layout, unsigned available, int dpi)
{
    SplashGeometry g;
    g.dpi = dpi;
    g.width = scaleToDpi(layout.width, dpi);
    g.height = scaleToDpi(layout.height, dpi);
    g.statusX = scaleToDpi(layout.statusX, dpi);
    g.statusY = scaleToDpi(layout.statusY, dpi);
    g.versionX = scaleToDpi(layout.versionX, dpi);
    g.versionY = scaleToDpi(layout.versionY, dpi);
    g.statusFontHeight = fontHeightAtDpi(layout.statusPoints, dpi);
    g.versionFontHeight = fontHeightAtDpi(layout.versionPoints, dpi);
    g.bitmap = chooseSplashBitmap(available, dpi);
    return g;
}

bool splashDpiChange(const SplashLayout &layout, unsigned available, int currentDpi,
                     uint32_t wParam, const SplashRect &suggested, SplashGeometry *geometry,
                     SplashRect *placed)
{
    // Both words are equal for a window; the horizontal one is taken.
    int dpi = (int)(wParam & 0xFFFF);
    if (dpi == 0 || dpi == currentDpi)
        return false;
    *geometry = splashGeometryAt(layout, available, dpi);
    *placed = suggested;
    return true;
}

static char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

static bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether text[0, length) is word, in any case, with blanks around it.
static bool isWord(const char *text, size_t length, const char *word)
{
    while (length && isBlank(*text)) {
        text++;
        length--;
    }
    while (length && isBlank(text[length - 1]))
        length--;
    size_t n = strlen(word);
    if (length != n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (lowerAscii(text[i]) != word[i])
            return false;
    return true;
}

// The text of the first element named tag (a namespace prefix allowed):
// from after its start tag's '>' to the next '<'. False when there is none.
static bool elementText(const char *x, size_t length, const char *tag, const char **text,
                        size_t *textLength)
{
    size_t n = strlen(tag);
    for (size_t i = 1; i + n < length; i++) {
        if ((x[i - 1] != '<' && x[i - 1] != ':') || memcmp(x + i, tag, n) != 0)
            continue;
        char after = x[i + n];
        if (after != '>' && !isBlank(after))
            continue;
        const char *close = (const char *)memchr(x + i + n, '>', length - i - n);
        if (!close || close[-1] == '/')
            return false;
        const char *start = close + 1;
        const char *end = (const char *)memchr(start, '<', (size_t)(x + length - start));
        if (!end)
            return false;
        *text = start;
        *textLength = (size_t)(end - start);
        return true;
    }
    return false;
}

SplashDpiDeclaration splashDpiDeclarationOf(const char *manifest, size_t length)
{
    const char *text;
    size_t n;
    if (elementText(manifest, length, "dpiAwareness", &text, &n)) {
        while (true) {
            const char *comma = (const char *)memchr(text, ',', n);
            size_t entry = comma ? (size_t)(comma - text) : n;
            if (isWord(text, entry, "permonitorv2") || isWord(text, entry, "permonitor"))
                return SPLASH_DPI_PER_MONITOR;
            if (isWord(text, entry, "system"))
                return SPLASH_DPI_SYSTEM;
            if (isWord(text, entry, "unaware") || !comma)
                return SPLASH_DPI_UNDECLARED;
            text = comma + 1;
            n -= entry + 1;
        }
    }
    if (!elementText(manifest, length, "dpiAware", &text, &n))
        return SPLASH_DPI_UNDECLARED;
    if (isWord(text, n, "true"))
        return SPLASH_DPI_SYSTEM;
    if (isWord(text, n, "true/pm") || isWord(text, n, "per monitor"))
        return SPLASH_DPI_PER_MONITOR;
    return SPLASH_DPI_UNDECLARED;
}
