/*
 * Checks BMP and .ico files and converts them to the layout that Windows resources use. A bitmap
 * loses its 14-byte file header and, where needed, gets a plain 40-byte header with bottom-up
 * rows; an icon is split into a group and separate images. Each check of a length or offset comes
 * before the reads that depend on it, so the order of the tests matters. Failures return false
 * with a reason, and the outputs are then not to be used.
 */
#include "images.h"

#include <string.h>

bool bitmapFromFile(const Bytes &f, Bytes &packed, int &width, int &height, std::string &why,
                    std::string *hint)
{
    // 54 is the 14-byte file header plus the smallest accepted bitmap header of 40, so the fixed
    // offsets read below, up to 46 + 4, are inside the file.
    if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') {
        // As the Java kit says it, which reads PNG files too.
        why = "neither a BMP nor a PNG file";
        if (hint)
            *hint = "save it as a 24-bit BMP without compression, or as a PNG";
        return false;
    }
    uint32_t offBits = get32(&f[10]);
    uint32_t headerSize = get32(&f[14]);
    if (headerSize < 40 || !inRange(f.size(), 14, headerSize)) {
        why = "not a BMP file with a Windows bitmap header";
        return false;
    }
    int32_t w = (int32_t)get32(&f[18]), h = (int32_t)get32(&f[22]);
    uint16_t planes = get16(&f[26]), bits = get16(&f[28]);
    uint32_t compression = get32(&f[30]);
    if (bits != 24 || compression != 0 || planes != 1) {
        why = "the bitmap must be an uncompressed (BI_RGB) 24-bit BMP (it has " +
              std::to_string(bits) + " bits per pixel, compression " + std::to_string(compression) +
              ")";
        if (hint)
            *hint = "save it as a 24-bit BMP without compression, or as a PNG";
        return false;
    }
    // The lower limit on h also makes the negation below valid, since the smallest 32-bit value
    // has no positive counterpart.
    if (w <= 0 || h == 0 || w > 32767 || h > 32767 || h < -32767) {
        why =
            "the bitmap's size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    width = w;
    height = h < 0 ? -h : h;
    if (width > MAX_SPLASH_SIDE || height > MAX_SPLASH_SIDE) {
        why = "the bitmap is " + std::to_string(width) + "x" + std::to_string(height) +
              " pixels, at most " + std::to_string(MAX_SPLASH_SIDE) + " a side allowed";
        if (hint)
            *hint = "the splash shows at the bitmap's size: scale it down";
        return false;
    }
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, and 18 with the low
    // two bits cleared is 16. With both sides at most 4096, pixels stays below 2^32 and fits the
    // header field set later.
    size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
    size_t pixels = stride * (size_t)height;
    // The pixels must lie within the file and must not begin inside the headers.
    if (!inRange(f.size(), offBits, pixels) || offBits < 14 + headerSize) {
        why = "the bitmap file is cut short";
        return false;
    }
    uint32_t colours = get32(&f[46]);
    // Already in the packed form, so everything behind the file header is taken as it is.
    if (h > 0 && offBits == 14 + headerSize && headerSize == 40 && colours == 0) {
        packed.assign(f.begin() + 14, f.end());
        return true;
    }
    // A gap, a colour table or a newer header: a plain header with the
    // pixels right behind it, which is what a packed bitmap must be.
    packed.assign(f.begin() + 14, f.begin() + 14 + 40);
    // The width, planes, bit count and resolution stay as the file has them. Both colour counts
    // become 0, because a reader would otherwise look for a table between header and pixels.
    set32(&packed[0], 40);
    set32(&packed[20], (uint32_t)pixels);
    set32(&packed[32], 0);
    set32(&packed[36], 0);
    set32(&packed[8], (uint32_t)height);
    // A top-down file (negative height) is stored bottom-up, the form the
    // launcher draws.
    for (int row = 0; row < height; row++) {
        // With a stored height of -3, the rows are taken in the order 2, 1, 0.
        size_t from = offBits + stride * (size_t)(h < 0 ? height - 1 - row : row);
        packed.insert(packed.end(), f.begin() + from, f.begin() + from + stride);
    }
    return true;
}

bool packedBitmapSize(const Bytes &p, int &width, int &height)
{
    if (p.size() < 16 || get32(&p[0]) < 12)
        return false;
    // The old 12-byte header holds its sizes as 16-bit numbers at offsets 4 and 6; the longer ones
    // have 32-bit numbers at 4 and 8.
    if (get32(&p[0]) == 12) {
        width = get16(&p[4]);
        height = get16(&p[6]);
        return true;
    }
    int32_t w = (int32_t)get32(&p[4]), h = (int32_t)get32(&p[8]);
    if (w <= 0 || h == 0 || h < -32767 || w > 32767 || h > 32767)
        return false;
    width = w;
    // The sign only tells the row order, so it is dropped.
    height = h < 0 ? -h : h;
    return true;
}

bool iconFromFile(const Bytes &f, Bytes &group, std::vector<Bytes> &images, std::string &why)
{
    images.clear();
    group.clear();
    if (f.size() < 6 || get16(&f[0]) != 0 || get16(&f[2]) != 1) {
        why = "not an icon (.ico) file";
        return false;
    }
    uint16_t count = get16(&f[4]);
    if (count == 0 || !inRange(f.size(), 6, (size_t)count * 16)) {
        why = count == 0 ? "the icon file holds no image" : "the icon file is cut short";
        return false;
    }
    put16(group, 0);
    put16(group, 1);
    put16(group, count);
    for (uint16_t i = 0; i < count; i++) {
        const uint8_t *e = &f[6 + 16 * i];
        uint32_t size = get32(e + 8), offset = get32(e + 12);
        std::string which = "icon image " + std::to_string(i + 1);
        // The minimum of 40 also covers the 8 signature bytes and the header size read below.
        if (size < 40 || !inRange(f.size(), offset, size)) {
            why = which + " lies outside the file";
            return false;
        }
        const uint8_t *img = &f[offset];
        bool png = memcmp(img, "\x89PNG\r\n\x1a\n", 8) == 0;
        if (!png && get32(img) != 40) {
            why = which + " is neither a bitmap nor a PNG image";
            return false;
        }
        // A file entry has 16 bytes, a group entry 14: the first 12 are the same, and the 4-byte
        // file offset gives way to a 2-byte image number. Two images thus make a group of 6 + 28 =
        // 34 bytes.
        group.insert(group.end(), e, e + 12); // size, colours, planes, bits, bytes
        // Numbered from 1 in file order; replaceIcon gives the images the same numbers.
        put16(group, i + 1u);
        images.emplace_back(img, img + size);
    }
    return true;
}
