// The splash picture's pixel rules: alpha form, premultiplied averaging, text.
#include "splash/image_rules.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <vector>

namespace
{

typedef std::vector<uint8_t> Bytes;

void put32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

// A bitmap resource as the kit writes one for an image with alpha: a
// version 5 header, bit fields, BGRA masks, then the pixels.
Bytes alphaBitmap(int width, int height, uint32_t headerSize = 124, uint32_t bits = 32,
                  uint32_t compression = 3, uint32_t alphaMask = 0xFF000000u)
{
    int rows = height < 0 ? -height : height;
    Bytes b(headerSize + (size_t)width * rows * 4, 0);
    put32(b, 0, headerSize);
    put32(b, 4, (uint32_t)width);
    put32(b, 8, (uint32_t)height);
    b[12] = 1;
    b[14] = (uint8_t)bits;
    put32(b, 16, compression);
    if (headerSize >= 56) {
        put32(b, 40, 0x00FF0000u);
        put32(b, 44, 0x0000FF00u);
        put32(b, 48, 0x000000FFu);
        put32(b, 52, alphaMask);
    }
    return b;
}

TEST(SplashPixels, OnlyTheKitsAlphaFormCountsAsAlpha)
{
    const struct {
        const char *name;
        Bytes resource;
        SplashPixels kind;
    } rows[] = {
        {"version 5 header", alphaBitmap(3, 2), SPLASH_PIXELS_ALPHA},
        {"version 4 header", alphaBitmap(3, 2, 108), SPLASH_PIXELS_ALPHA},
        {"top-down rows", alphaBitmap(3, -2), SPLASH_PIXELS_ALPHA},
        {"a plain 32-bit bitmap", alphaBitmap(3, 2, 40, 32, 0), SPLASH_PIXELS_OPAQUE},
        {"a 24-bit bitmap", alphaBitmap(3, 2, 40, 24, 0), SPLASH_PIXELS_OPAQUE},
        {"bit fields in an info header", alphaBitmap(3, 2, 40, 32, 3), SPLASH_PIXELS_OPAQUE},
        {"no alpha mask", alphaBitmap(3, 2, 124, 32, 3, 0), SPLASH_PIXELS_OPAQUE},
        {"V5 without bit fields", alphaBitmap(3, 2, 124, 32, 0), SPLASH_PIXELS_OPAQUE},
        {"empty", Bytes(), SPLASH_PIXELS_UNUSABLE},
        {"shorter than a header", Bytes(39, 0), SPLASH_PIXELS_UNUSABLE},
        {"zero width", alphaBitmap(0, 2), SPLASH_PIXELS_UNUSABLE},
        {"zero height", alphaBitmap(3, 0), SPLASH_PIXELS_UNUSABLE},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Bytes copy(row.resource);
        int width = -1, height = -1;
        size_t at = 0;
        EXPECT_EQ(splashPixelsOf(copy.data(), copy.size(), &width, &height, &at), row.kind);
        if (row.kind == SPLASH_PIXELS_ALPHA) {
            EXPECT_EQ(width, 3);
            EXPECT_EQ(height, copy[11] == 0xFF ? -2 : 2);
            EXPECT_EQ(at, (size_t)(copy[0] | copy[1] << 8));
        }
    }
    // Pixels cut short: one byte missing.
    Bytes cut = alphaBitmap(3, 2);
    cut.pop_back();
    int w, h;
    size_t at;
    EXPECT_EQ(splashPixelsOf(cut.data(), cut.size(), &w, &h, &at), SPLASH_PIXELS_UNUSABLE);
    // A header larger than the resource, and sizes whose product overflows.
    Bytes lying = alphaBitmap(1, 1);
    put32(lying, 0, 4096);
    EXPECT_EQ(splashPixelsOf(lying.data(), lying.size(), &w, &h, &at), SPLASH_PIXELS_UNUSABLE);
    Bytes huge = alphaBitmap(1, 1);
    put32(huge, 4, 0x7FFFFFFF);
    put32(huge, 8, 0x80000000u);
    EXPECT_EQ(splashPixelsOf(huge.data(), huge.size(), &w, &h, &at), SPLASH_PIXELS_UNUSABLE);
}

Bytes image(int width, int height, const uint8_t bgra[4])
{
    Bytes b((size_t)width * height * 4);
    for (size_t i = 0; i < b.size(); i += 4)
        memcpy(&b[i], bgra, 4);
    return b;
}

Bytes scaled(const Bytes &source, int sw, int sh, int tw, int th)
{
    Bytes work(splashScaleWorkSize(sh, tw));
    Bytes target((size_t)tw * th * 4 + 16, 0xBD);
    EXPECT_TRUE(
        scalePremultiplied(source.data(), sw, sh, target.data(), tw, th, work.data(), work.size()));
    for (size_t i = (size_t)tw * th * 4; i < target.size(); i++)
        EXPECT_EQ(target[i], 0xBD) << "written past the image";
    target.resize((size_t)tw * th * 4);
    return target;
}

// A plain bitmap resource: an info header, then padded rows of BGR.
Bytes plainBitmap(int width, int height, uint32_t bits = 24, uint32_t compression = 0,
                  uint32_t colours = 0, int cut = 0)
{
    int rows = height < 0 ? -height : height;
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    Bytes b(40 + stride * rows - cut, 0);
    put32(b, 0, 40);
    put32(b, 4, (uint32_t)width);
    put32(b, 8, (uint32_t)height);
    b[12] = 1;
    b[14] = (uint8_t)bits;
    put32(b, 16, compression);
    put32(b, 32, colours);
    return b;
}

TEST(PlainBitmapPixels, OnlyAWhole24BitBitmapWithoutColourTable)
{
    const struct {
        const char *name;
        Bytes resource;
        bool plain;
    } rows[] = {
        {"500x339, as the art", plainBitmap(500, 339), true},
        {"rows padded: 3 pixels, 12 bytes", plainBitmap(3, 2), true},
        {"top-down", plainBitmap(3, -2), true},
        {"the last row cut by a byte", plainBitmap(3, 2, 24, 0, 0, 1), false},
        {"8-bit", plainBitmap(4, 2, 8), false},
        {"32-bit", plainBitmap(3, 2, 32), false},
        {"run-length coded", plainBitmap(3, 2, 24, 1), false},
        {"a colour table", plainBitmap(3, 2, 24, 0, 2), false},
        {"no rows", plainBitmap(3, 0), false},
        {"shorter than a header", Bytes(39, 0), false},
        {"the kit's alpha form", alphaBitmap(3, 2), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        int width = -1, height = -1;
        size_t at = 0;
        ASSERT_EQ(plainBitmapPixels(row.resource.data(), row.resource.size(), &width, &height, &at),
                  row.plain);
        if (row.plain) {
            EXPECT_EQ(at, 40u);
        }
    }
    Bytes topDown = plainBitmap(3, -2);
    int width = 0, height = 0;
    size_t at = 0;
    ASSERT_TRUE(plainBitmapPixels(topDown.data(), topDown.size(), &width, &height, &at));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, -2);
}

TEST(ScalePremultiplied, AnEvenColourStaysExactAtEverySize)
{
    const uint8_t half[4] = {10, 60, 110, 128}; // premultiplied: no channel above alpha
    Bytes source = image(7, 5, half);
    for (auto size : {std::make_pair(7, 5), std::make_pair(11, 8), std::make_pair(3, 2),
                      std::make_pair(14, 10), std::make_pair(1, 1), std::make_pair(20, 1)}) {
        SCOPED_TRACE(::testing::Message() << size.first << "x" << size.second);
        EXPECT_EQ(scaled(source, 7, 5, size.first, size.second),
                  image(size.first, size.second, half));
    }
}

TEST(ScalePremultiplied, ATransparentEdgeGetsNoDarkFringe)
{
    // Opaque white beside fully transparent (premultiplied: all zero).
    // Averaging premultiplied pixels keeps every mixed pixel white once
    // its alpha is divided out: colour equals alpha in every pixel.
    Bytes source(4 * 4, 0);
    const uint8_t white[4] = {255, 255, 255, 255};
    memcpy(&source[0], white, 4);
    memcpy(&source[4], white, 4);
    Bytes target = scaled(source, 4, 1, 5, 1);
    bool mixed = false;
    for (size_t i = 0; i < target.size(); i += 4) {
        SCOPED_TRACE(i / 4);
        EXPECT_EQ(target[i], target[i + 3]);
        EXPECT_EQ(target[i + 1], target[i + 3]);
        EXPECT_EQ(target[i + 2], target[i + 3]);
        mixed = mixed || (target[i + 3] > 0 && target[i + 3] < 255);
    }
    EXPECT_TRUE(mixed) << "the edge is blended";
    EXPECT_EQ(target[3], 255);
    EXPECT_EQ(target[19], 0);
}

TEST(ScalePremultiplied, AreasAreAveragedAndNoColourExceedsItsAlpha)
{
    // 2x2 to 1x1: the mean of the four, each channel alike.
    const uint8_t px[4][4] = {{0, 0, 0, 0}, {40, 80, 120, 200}, {0, 0, 255, 255}, {4, 4, 4, 8}};
    Bytes source(16);
    memcpy(source.data(), px, 16);
    Bytes one = scaled(source, 2, 2, 1, 1);
    EXPECT_EQ(one, (Bytes{11, 21, 95, 116})); // (44/4, 84/4, 379/4, 463/4) rounded
    // A pseudo-random premultiplied image through awkward sizes.
    uint32_t seed = 12345;
    Bytes noisy(13 * 9 * 4);
    for (size_t i = 0; i < noisy.size(); i += 4) {
        seed = seed * 1103515245u + 12345u;
        uint8_t a = (uint8_t)(seed >> 24);
        for (int c = 0; c < 3; c++) {
            seed = seed * 1103515245u + 12345u;
            noisy[i + c] = a ? (uint8_t)((seed >> 16) % (a + 1u)) : 0;
        }
        noisy[i + 3] = a;
    }
    for (auto size : {std::make_pair(20, 14), std::make_pair(6, 4), std::make_pair(13, 17)}) {
        Bytes target = scaled(noisy, 13, 9, size.first, size.second);
        for (size_t i = 0; i < target.size(); i += 4)
            for (int c = 0; c < 3; c++)
                ASSERT_LE(target[i + c], target[i + 3]) << i / 4;
    }
}

TEST(ScalePremultiplied, RefusesWhatItCannotDo)
{
    Bytes source(4 * 4, 1), target(4 * 4, 0xBD), work(64);
    EXPECT_FALSE(scalePremultiplied(source.data(), 2, 2, target.data(), 0, 2, work.data(), 64));
    EXPECT_FALSE(scalePremultiplied(source.data(), 2, -1, target.data(), 2, 2, work.data(), 64));
    EXPECT_FALSE(scalePremultiplied(source.data(), 2, 2, target.data(), 2, 2, work.data(),
                                    splashScaleWorkSize(2, 2) - 1));
    EXPECT_EQ(target, Bytes(16, 0xBD));
    EXPECT_EQ(splashScaleWorkSize(0, 5), 0u);
}

TEST(BlendTextCoverage, CoveredPixelsBecomeTheOpaqueColour)
{
    // A transparent, a half-transparent and an opaque pixel under full,
    // half and no coverage.
    Bytes picture = {0, 0, 0, 0, 50, 50, 50, 128, 200, 100, 0, 255, 9, 9, 9, 9};
    Bytes coverage = {255, 255, 255, 0, 0, 128, 0, 0, 0, 0, 0, 0, 128, 255, 0, 0};
    blendTextCoverage(picture.data(), coverage.data(), 4, 102, 102, 0);
    EXPECT_EQ(picture, (Bytes{0, 102, 102, 255,    // fully covered: the colour, opaque
                              25, 76, 76, 192,     // half: (50+0)/2, (50+102)/2, alpha between
                              200, 100, 0, 255,    // not covered: kept
                              0, 102, 102, 255})); // the largest channel counts
}

} // namespace
