// The readers of the splash's bitmap resources: which kind of bitmap a
// resource holds and where its pixels lie, read from bytes the build's
// owner (or anyone who edits the file) chose. Checked against a direct
// reading of the header rule; then the pixels they point at are scaled
// and written on, as the splash does, so a reader that admits too much is
// caught by the address sanitizer.
#include "splash/image_rules.h"

#include "fuzz_support.h"

namespace
{

uint32_t le16(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

uint32_t le32(const uint8_t *p)
{
    return le16(p) | le16(p + 2) << 16;
}

// The kit writes no side longer than this.
const int64_t LONGEST_SIDE = 65536;

bool sidesFit(int32_t w, int32_t h)
{
    int64_t rows = h < 0 ? -(int64_t)h : h;
    return w > 0 && w <= LONGEST_SIDE && rows > 0 && rows <= LONGEST_SIDE;
}

struct Reading {
    SplashPixels kind;
    int32_t width, height;
    size_t pixelsAt;
};

Reading directAlpha(const uint8_t *d, size_t size)
{
    Reading r = {SPLASH_PIXELS_UNUSABLE, 0, 0, 0};
    if (size < 40 || le32(d) < 40 || le32(d) > size)
        return r;
    const uint32_t header = le32(d);
    const bool kitForm = header >= 108 && le16(d + 14) == 32 && le32(d + 16) == 3 &&
                         le32(d + 40) == 0x00FF0000u && le32(d + 44) == 0x0000FF00u &&
                         le32(d + 48) == 0x000000FFu && le32(d + 52) == 0xFF000000u;
    if (!kitForm) {
        r.kind = SPLASH_PIXELS_OPAQUE;
        return r;
    }
    const int32_t w = (int32_t)le32(d + 4), h = (int32_t)le32(d + 8);
    if (le16(d + 12) != 1 || !sidesFit(w, h))
        return r;
    const uint64_t rows = (uint64_t)(h < 0 ? -(int64_t)h : h);
    if ((uint64_t)w * rows * 4 > size - header)
        return r;
    return {SPLASH_PIXELS_ALPHA, w, h, header};
}

Reading directPlain(const uint8_t *d, size_t size)
{
    Reading r = {SPLASH_PIXELS_UNUSABLE, 0, 0, 0};
    if (size < 40 || le32(d) < 40 || le32(d) > size || le16(d + 12) != 1 || le16(d + 14) != 24 ||
        le32(d + 16) != 0 || le32(d + 32) != 0)
        return r;
    const int32_t w = (int32_t)le32(d + 4), h = (int32_t)le32(d + 8);
    if (!sidesFit(w, h))
        return r;
    const uint64_t rows = (uint64_t)(h < 0 ? -(int64_t)h : h);
    const uint64_t stride = ((uint64_t)w * 3 + 3) / 4 * 4;
    if (stride * rows > size - le32(d))
        return r;
    return {SPLASH_PIXELS_OPAQUE, w, h, le32(d)};
}

// The splash's work on an alpha picture: scaled to a size the input
// chooses (kept small, so a run stays quick), then text blended in. The
// pixels are first made premultiplied, as the kit writes them, so the
// scaler's promise can be checked: no colour above its alpha.
void scaleAndDraw(const std::vector<uint8_t> &bytes, const Reading &r, InputRandom &random)
{
    const size_t rows = (size_t)(r.height < 0 ? -(int64_t)r.height : r.height);
    const size_t pixels = (size_t)r.width * rows;
    // Exactly the pixels the reader vouched for, in a block of their own.
    std::vector<uint8_t> source(bytes.begin() + (long)r.pixelsAt,
                                bytes.begin() + (long)(r.pixelsAt + pixels * 4));
    for (size_t p = 0; p < pixels; p++)
        for (int c = 0; c < 3; c++)
            if (source[p * 4 + c] > source[p * 4 + 3])
                source[p * 4 + c] = source[p * 4 + 3];

    const int targetWidth = 1 + (int)random.below(48), targetHeight = 1 + (int)random.below(48);
    std::vector<uint8_t> work(splashScaleWorkSize((int)rows, targetWidth));
    std::vector<uint8_t> target((size_t)targetWidth * (size_t)targetHeight * 4);
    FUZZ_CHECK(scalePremultiplied(source.data(), r.width, (int)rows, target.data(), targetWidth,
                                  targetHeight, work.data(), work.size()));
    for (size_t p = 0; p < target.size(); p += 4)
        for (int c = 0; c < 3; c++)
            FUZZ_CHECK(target[p + c] <= target[p + 3]);
    // Too little work space is refused, and the target left as it was.
    if (!work.empty()) {
        std::vector<uint8_t> before = target;
        std::vector<uint8_t> small(work.size() - 1);
        FUZZ_CHECK(!scalePremultiplied(source.data(), r.width, (int)rows, target.data(),
                                       targetWidth, targetHeight, small.data(), small.size()));
        FUZZ_CHECK(target == before);
    }

    std::vector<uint8_t> coverage(target.size());
    for (uint8_t &b : coverage)
        b = (uint8_t)random.next();
    blendTextCoverage(target.data(), coverage.data(), target.size() / 4, (uint8_t)random.next(),
                      (uint8_t)random.next(), (uint8_t)random.next());
    for (size_t p = 0; p < target.size(); p += 4)
        for (int c = 0; c < 3; c++)
            FUZZ_CHECK(target[p + c] <= target[p + 3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Exactly sized, so a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const Reading alpha = directAlpha(data, size), plain = directPlain(data, size);

    int width = -1, height = -1;
    size_t pixelsAt = (size_t)-1;
    SplashPixels kind = splashPixelsOf(bytes.data(), bytes.size(), &width, &height, &pixelsAt);
    FUZZ_CHECK(kind == alpha.kind);
    if (kind == SPLASH_PIXELS_ALPHA) {
        FUZZ_CHECK(width == alpha.width && height == alpha.height && pixelsAt == alpha.pixelsAt);
        InputRandom random(data, size);
        scaleAndDraw(bytes, alpha, random);
    }

    width = height = -1;
    pixelsAt = (size_t)-1;
    bool found = plainBitmapPixels(bytes.data(), bytes.size(), &width, &height, &pixelsAt);
    FUZZ_CHECK(found == (plain.kind == SPLASH_PIXELS_OPAQUE));
    if (found)
        FUZZ_CHECK(width == plain.width && height == plain.height && pixelsAt == plain.pixelsAt);
    return 0;
}
