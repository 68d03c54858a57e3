// The rules of splash/image_rules.h.
#include "splash/image_rules.h"

#include "files/pe_rules.h"

enum {
    INFO_HEADER_SIZE = 40,
    V4_HEADER_SIZE = 108,
    HEADER_WIDTH = 4,
    HEADER_HEIGHT = 8,
    HEADER_PLANES = 12,
    HEADER_BITS = 14,
    HEADER_COMPRESSION = 16,
    HEADER_RED_MASK = 40,
    HEADER_GREEN_MASK = 44,
    HEADER_BLUE_MASK = 48,
    HEADER_ALPHA_MASK = 52,
    COMPRESSION_RGB = 0,
    COMPRESSION_BITFIELDS = 3,
    HEADER_COLOURS_USED = 32,
    RGB_BITS = 24,
    ALPHA_BITS = 32,
    CHANNELS = 4,
    FULL = 255,
    // The kit writes nothing larger; a larger header is no bitmap of its.
    MAX_SIDE = 1 << 16,
};

SplashPixels splashPixelsOf(const unsigned char *resource, size_t length, int *width, int *height,
                            size_t *pixelsAt)
{
    if (length < INFO_HEADER_SIZE)
        return SPLASH_PIXELS_UNUSABLE;
    uint32_t headerSize = peRead32(resource);
    if (headerSize < INFO_HEADER_SIZE || headerSize > length)
        return SPLASH_PIXELS_UNUSABLE;
    if (headerSize < V4_HEADER_SIZE || peRead16(resource + HEADER_BITS) != ALPHA_BITS ||
        peRead32(resource + HEADER_COMPRESSION) != COMPRESSION_BITFIELDS ||
        peRead32(resource + HEADER_RED_MASK) != 0x00FF0000u ||
        peRead32(resource + HEADER_GREEN_MASK) != 0x0000FF00u ||
        peRead32(resource + HEADER_BLUE_MASK) != 0x000000FFu ||
        peRead32(resource + HEADER_ALPHA_MASK) != 0xFF000000u)
        return SPLASH_PIXELS_OPAQUE;
    int32_t w = (int32_t)peRead32(resource + HEADER_WIDTH);
    int32_t h = (int32_t)peRead32(resource + HEADER_HEIGHT);
    int64_t rows = h < 0 ? -(int64_t)h : h;
    if (peRead16(resource + HEADER_PLANES) != 1 || w <= 0 || w > MAX_SIDE || rows <= 0 ||
        rows > MAX_SIDE)
        return SPLASH_PIXELS_UNUSABLE;
    // 32-bit rows need no padding.
    uint64_t bytes = (uint64_t)w * (uint64_t)rows * CHANNELS;
    if (bytes > length - headerSize)
        return SPLASH_PIXELS_UNUSABLE;
    *width = w;
    *height = h;
    *pixelsAt = headerSize;
    return SPLASH_PIXELS_ALPHA;
}

bool plainBitmapPixels(const unsigned char *resource, size_t length, int *width, int *height,
                       size_t *pixelsAt)
{
    if (length < INFO_HEADER_SIZE)
        return false;
    uint32_t headerSize = peRead32(resource);
    if (headerSize < INFO_HEADER_SIZE || headerSize > length ||
        peRead16(resource + HEADER_PLANES) != 1 || peRead16(resource + HEADER_BITS) != RGB_BITS ||
        peRead32(resource + HEADER_COMPRESSION) != COMPRESSION_RGB ||
        peRead32(resource + HEADER_COLOURS_USED) != 0)
        return false;
    int32_t w = (int32_t)peRead32(resource + HEADER_WIDTH);
    int32_t h = (int32_t)peRead32(resource + HEADER_HEIGHT);
    int64_t rows = h < 0 ? -(int64_t)h : h;
    if (w <= 0 || w > MAX_SIDE || rows <= 0 || rows > MAX_SIDE)
        return false;
    uint64_t stride = ((uint64_t)w * 3 + 3) & ~(uint64_t)3;
    if (stride * (uint64_t)rows > length - headerSize)
        return false;
    *width = w;
    *height = h;
    *pixelsAt = headerSize;
    return true;
}

size_t splashScaleWorkSize(int sourceHeight, int targetWidth)
{
    if (sourceHeight <= 0 || targetWidth <= 0)
        return 0;
    return (size_t)sourceHeight * (size_t)targetWidth * CHANNELS;
}

// One line of count pixels, step bytes apart, to one of outCount pixels.
// Target pixel x covers [x * count, (x + 1) * count) in units in which
// source pixel j covers [j * outCount, (j + 1) * outCount): the weights of
// each target pixel add up to count.
static void averageLine(const uint8_t *in, size_t inStep, int count, uint8_t *out, size_t outStep,
                        int outCount)
{
    for (int x = 0; x < outCount; x++) {
        int64_t start = (int64_t)x * count, end = start + count;
        uint64_t sum[CHANNELS] = {};
        for (int64_t j = start / outCount; j * outCount < end; j++) {
            int64_t low = j * outCount > start ? j * outCount : start;
            int64_t high = (j + 1) * outCount < end ? (j + 1) * outCount : end;
            uint64_t weight = (uint64_t)(high - low);
            const uint8_t *pixel = in + (size_t)j * inStep;
            for (int c = 0; c < CHANNELS; c++)
                sum[c] += pixel[c] * weight;
        }
        uint8_t *target = out + (size_t)x * outStep;
        for (int c = 0; c < CHANNELS; c++)
            target[c] = (uint8_t)((sum[c] + (uint64_t)count / 2) / (uint64_t)count);
    }
}

bool scalePremultiplied(const uint8_t *source, int sourceWidth, int sourceHeight, uint8_t *target,
                        int targetWidth, int targetHeight, uint8_t *work, size_t workSize)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0 ||
        workSize < splashScaleWorkSize(sourceHeight, targetWidth))
        return false;
    const size_t sourceRow = (size_t)sourceWidth * CHANNELS;
    const size_t workRow = (size_t)targetWidth * CHANNELS;
    for (int y = 0; y < sourceHeight; y++)
        averageLine(source + y * sourceRow, CHANNELS, sourceWidth, work + y * workRow, CHANNELS,
                    targetWidth);
    for (int x = 0; x < targetWidth; x++)
        averageLine(work + (size_t)x * CHANNELS, workRow, sourceHeight,
                    target + (size_t)x * CHANNELS, workRow, targetHeight);
    return true;
}

static uint8_t mix(unsigned over, unsigned under, unsigned coverage)
{
    return (uint8_t)((over * coverage + under * (FULL - coverage) + FULL / 2) / FULL);
}

void blendTextCoverage(uint8_t *image, const uint8_t *coverage, size_t pixels, uint8_t red,
                       uint8_t green, uint8_t blue)
{
    for (size_t i = 0; i < pixels; i++) {
        const uint8_t *cover = coverage + i * CHANNELS;
        unsigned c = cover[0];
        if (cover[1] > c)
            c = cover[1];
        if (cover[2] > c)
            c = cover[2];
        if (c == 0)
            continue;
        uint8_t *pixel = image + i * CHANNELS;
        pixel[0] = mix(blue, pixel[0], c);
        pixel[1] = mix(green, pixel[1], c);
        pixel[2] = mix(red, pixel[2], c);
        pixel[3] = mix(FULL, pixel[3], c);
    }
}
