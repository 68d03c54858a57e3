// The splash at a screen scale, free of Win32: which bitmap it draws, its
// size, where its lines stand, how tall their fonts are, and what a change
// of scale on the way does.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    // The resolution at which every configured size and position holds.
    SPLASH_BASE_DPI = 96,
    // Points are 1/72 inch.
    POINTS_PER_INCH = 72,
    SPLASH_SCALE_COUNT = 7,
};

// The scales a build may carry a bitmap for, in percent, smallest first;
// index 0 is the plain bitmap every build has.
extern const int splashScalePercents[SPLASH_SCALE_COUNT];

// value at dpi, rounded to the nearest pixel (halves away from zero), so
// 339 at 144 dpi is 509, as the kit checks a bitmap's size.
int scaleToDpi(int value, int dpi);

// The size of a bitmap at percent, rounded as scaleToDpi.
int scaleToPercent(int value, int percent);

// The font height (negative: a character height) of a size in points.
int fontHeightAtDpi(int points, int dpi);

struct SplashBitmapChoice {
    int index;  // into splashScalePercents
    bool exact; // drawn 1:1; otherwise stretched to the window's size
};

// available has bit i set for each bitmap the build carries (bit 0, the
// plain one, is taken as set). The bitmap made for dpi when there is one,
// else the next larger, else the largest.
SplashBitmapChoice chooseSplashBitmap(unsigned available, int dpi);

// What the configuration gives at 100 %.
struct SplashLayout {
    int width, height;
    int statusX, statusY, versionX, versionY;
    int statusPoints, versionPoints;
};

// The same at a resolution, with the bitmap to draw.
struct SplashGeometry {
    int dpi;
    int width, height;
    int statusX, statusY, versionX, versionY;
    int statusFontHeight, versionFontHeight;
    SplashBitmapChoice bitmap;
};

SplashGeometry splashGeometryAt(const SplashLayout &layout, unsigned available, int dpi);

struct SplashRect {
    int32_t left, top, right, bottom;
};

// A WM_DPICHANGED: its wParam holds the new resolution (x in the low word,
// y in the high one), its lParam the rectangle the system suggests. True
// when the splash must be laid out again: then *geometry is the new layout
// and *placed the rectangle to move to, the suggested one. A message that
// names no resolution, or the current one, changes nothing.
bool splashDpiChange(const SplashLayout &layout, unsigned available, int currentDpi,
                     uint32_t wParam, const SplashRect &suggested, SplashGeometry *geometry,
                     SplashRect *placed);

// What the launcher's manifest declares of DPI awareness. Undeclared: the
// splash is drawn as it always was, at 100 %, whatever the screen.
enum SplashDpiDeclaration {
    SPLASH_DPI_UNDECLARED,
    SPLASH_DPI_SYSTEM,      // one scale, the system's, for the whole run
    SPLASH_DPI_PER_MONITOR, // the monitor's scale, and WM_DPICHANGED
};

// Read from the manifest's text (length bytes, not terminated) as Windows
// 10 reads it: a dpiAwareness element decides alone, by the first entry of
// its comma-separated list that it knows (PerMonitorV2, PerMonitor, System,
// Unaware); without one, dpiAware: true is system, true/pm and per monitor
// are per-monitor. Words in any case, blanks around them ignored.
SplashDpiDeclaration splashDpiDeclarationOf(const char *manifest, size_t length);
