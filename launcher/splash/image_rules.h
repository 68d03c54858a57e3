// The splash picture's pixels, free of Win32: what kind of bitmap a
// resource holds, and the arithmetic on images with per-pixel alpha, which
// GDI does not define.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum SplashPixels {
    SPLASH_PIXELS_UNUSABLE, // no bitmap header the launcher reads
    SPLASH_PIXELS_OPAQUE,   // drawn by GDI as it always was
    SPLASH_PIXELS_ALPHA,    // 32-bit premultiplied BGRA, shown with per-pixel alpha
};

// What a bitmap resource holds. Only the kit's own form counts as alpha: a
// 32-bit bitmap with a version 4 or 5 header, bit fields, and an alpha mask
// of 0xFF000000 over BGR masks. A plain (BI_RGB) 32-bit bitmap has no alpha
// by definition and stays opaque, as such bitmaps always were. On alpha,
// *width, *height and *pixelsAt (the offset of the pixels in the resource)
// are set; the rows run bottom-up for a positive height, top-down else.
SplashPixels splashPixelsOf(const unsigned char *resource, size_t length, int *width, int *height,
                            size_t *pixelsAt);

// Where the pixels of an opaque bitmap of the kit's form lie: a plain
// (BI_RGB) 24-bit bitmap without a colour table, whose rows (padded to 4
// bytes) all lie within length. On true, *width, *height (negative:
// top-down) and *pixelsAt are set; false for any other bitmap, which GDI
// then loads itself.
bool plainBitmapPixels(const unsigned char *resource, size_t length, int *width, int *height,
                       size_t *pixelsAt);

// Scales a premultiplied BGRA image (rows of 4 * width bytes,
// in the same order in both) to
// another size by area averaging: every target pixel is the mean of the
// source area it covers, the four channels weighted alike, so a transparent
// edge stays free of a dark fringe and no colour exceeds its alpha. work
// holds at least splashScaleWorkSize(...) bytes. False (target untouched)
// when a size is not positive or work is too small.
size_t splashScaleWorkSize(int sourceHeight, int targetWidth);
bool scalePremultiplied(const uint8_t *source, int sourceWidth, int sourceHeight, uint8_t *target,
                        int targetWidth, int targetHeight, uint8_t *work, size_t workSize);

// Draws text of one colour into a premultiplied BGRA image: coverage holds,
// per pixel, how much of it the text covers (the largest of its B, G and R
// bytes, 0..255, as GDI draws white text on black). Fully covered pixels
// become the opaque colour; partly covered ones a mix, alpha included.
void blendTextCoverage(uint8_t *image, const uint8_t *coverage, size_t pixels, uint8_t red,
                       uint8_t green, uint8_t blue);
