// Helpers of the kit's tests: a scratch folder per test, the kit's command
// line run in-process with its streams caught, and small image and zip
// files.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bytes.h"
#include "cli.h"
#include "files.h"

#ifndef STRIX_BASE_LAUNCHER
#error "STRIX_BASE_LAUNCHER must name the cross-built launcher.exe"
#endif

// Carries a test from made-up input to a checked result. The makers build image and zip bytes in
// memory, writeBytes puts them on disk under a name from the fixture's path(), and runCli calls
// the kit and returns its exit code and both streams in this struct. The folder exists only once
// KitTest::SetUp has run, so a derived fixture must call that before it uses path().
struct CliResult {
    int code;
    std::string out, err;
};

// Takes over the stream: it is read from its start and then closed, so the caller must not use it
// again.
inline std::string streamText(FILE *f)
{
    std::string text;
    rewind(f);
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, got);
    fclose(f);
    return text;
}

inline CliResult runCli(std::vector<std::string> args)
{
    // Must come before the pointers are taken, because inserting moves the strings that argv
    // points into.
    args.insert(args.begin(), "strix-kit");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    FILE *out = tmpfile(), *err = tmpfile();
    int code = runKit((int)argv.size(), argv.data(), out, err);
    return CliResult{code, streamText(out), streamText(err)};
}

inline void writeBytes(const std::string &path, const Bytes &data)
{
    FILE *f = fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this function only; the caller goes on without the file.
    ASSERT_NE(f, nullptr) << path;
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

inline void writeText(const std::string &path, const std::string &text)
{
    writeBytes(path, Bytes(text.begin(), text.end()));
}

inline Bytes baseLauncher()
{
    Bytes bytes;
    readFile(STRIX_BASE_LAUNCHER, bytes);
    return bytes;
}

inline bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A fresh folder, removed with the fixture.
class KitTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array.
        char name[] = "/tmp/strix-kit-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        // Set before the launcher check, since TearDown also runs after a failed SetUp and needs
        // the name to remove the folder.
        dir = name;
        ASSERT_FALSE(baseLauncher().empty())
            << STRIX_BASE_LAUNCHER << " is missing: build it first (make win)";
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string path(const std::string &name) const
    {
        return dir + "/" + name;
    }
    std::vector<std::string> folderContents() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no set order, so sorting makes the list comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
};

// A 24-bit BMP: bits per pixel, compression and the header size can be set
// to make the broken kinds.
inline Bytes makeBmp(int width, int height, uint16_t bits = 24, uint32_t compression = 0,
                     size_t cut = 0)
{
    // Rows are padded to a multiple of 4 bytes: width 41 needs 123, and (123 + 3) & ~3 gives 124,
    // while width 40 stays at 120. Three bytes per pixel are used whatever bits says.
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    size_t pixels = stride * (size_t)(height < 0 ? -height : height);
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    put32(b, (uint32_t)(54 + pixels));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, (uint32_t)width);
    put32(b, (uint32_t)height);
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    put32(b, (uint32_t)pixels);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (size_t i = 0; i < pixels; i++)
        b.push_back((uint8_t)(i * 7));
    // Shortens the end only, after the header has recorded the full sizes. cut must not exceed the
    // file's size, or the subtraction wraps.
    b.resize(b.size() - cut);
    return b;
}

// An .ico with count 16x16 32-bit images.
inline Bytes makeIco(int count = 1)
{
    Bytes image;
    put32(image, 40);
    put32(image, 16);
    // An icon's bitmap header gives twice the height, 32 for 16 rows, to count the mask along with
    // the colour rows.
    put32(image, 32);
    put16(image, 1);
    put16(image, 32);
    for (int i = 0; i < 6; i++)
        put32(image, 0);
    // 40 header bytes, 1024 of pixels and 64 of mask (16 bits a row, padded to 4 bytes) make 1128;
    // the fill byte lands only after the header.
    image.resize(40 + 16 * 16 * 4 + 16 * 4, 0x55);
    Bytes ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, (uint32_t)count);
    for (int i = 0; i < count; i++) {
        ico.push_back(16);
        ico.push_back(16);
        ico.push_back(0);
        ico.push_back(0);
        put16(ico, 1);
        put16(ico, 32);
        put32(ico, (uint32_t)image.size());
        // Images follow the 6-byte header and all the 16-byte entries: with two, they start at 38
        // and 38 + 1128 = 1166.
        put32(ico, (uint32_t)(6 + 16 * count + image.size() * i));
    }
    for (int i = 0; i < count; i++)
        ico.insert(ico.end(), image.begin(), image.end());
    return ico;
}

// A zip of stored entries, as small as a reader accepts.
inline Bytes makeZip(const std::vector<std::pair<std::string, std::string>> &entries,
                     const std::string &comment = "")
{
    // Two buffers grow side by side because the directory has to follow the last entry's data.
    Bytes zip, central;
    for (const auto &entry : entries) {
        uint32_t local = (uint32_t)zip.size();
        const std::string &name = entry.first, &data = entry.second;
        put32(zip, 0x04034B50);
        put16(zip, 10);
        put16(zip, 0);
        put16(zip, 0);
        put32(zip, 0);
        put32(zip, 0); // a reader of the class path checks no CRC here
        put32(zip, (uint32_t)data.size());
        put32(zip, (uint32_t)data.size());
        put16(zip, (uint32_t)name.size());
        put16(zip, 0);
        zip.insert(zip.end(), name.begin(), name.end());
        zip.insert(zip.end(), data.begin(), data.end());
        put32(central, 0x02014B50);
        put16(central, 20);
        put16(central, 10);
        for (int i = 0; i < 3; i++)
            put16(central, 0);
        put32(central, 0);
        put32(central, 0);
        put32(central, (uint32_t)data.size());
        put32(central, (uint32_t)data.size());
        put16(central, (uint32_t)name.size());
        for (int i = 0; i < 4; i++)
            put16(central, 0);
        put32(central, 0);
        put32(central, local);
        central.insert(central.end(), name.begin(), name.end());
    }
    // Must be read before the directory is appended, as the end record stores it as the
    // directory's offset.
    uint32_t centralStart = (uint32_t)zip.size();
    zip.insert(zip.end(), central.begin(), central.end());
    put32(zip, 0x06054B50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, (uint32_t)entries.size());
    put16(zip, (uint32_t)entries.size());
    put32(zip, (uint32_t)central.size());
    put32(zip, centralStart);
    put16(zip, (uint32_t)comment.size());
    zip.insert(zip.end(), comment.begin(), comment.end());
    return zip;
}
