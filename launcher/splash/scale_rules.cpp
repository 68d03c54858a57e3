#include "splash/scale_rules.h"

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
