// The layout of a PE file's parts and the zip end record after them: what
// the launcher takes for its own image's end, its signature and the
// archive a reader would find.
#include "files/archive_rules.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace
{

// Where the fixture's headers stand: the PE signature right after the MZ
// stub, and a standard-sized optional header of 16 directories.
enum : uint32_t {
    SIGNATURE_AT = 0x40,
    FILE_HEADER_AT = SIGNATURE_AT + 4,
    OPTIONAL_AT = FILE_HEADER_AT + 20,
    DIRECTORY_SLOTS = 16,
    SECURITY_SLOT = 4,
};

struct Section {
    uint32_t pointer, size;
};

void put16(std::vector<unsigned char> &b, size_t at, uint32_t v)
{
    b[at] = (unsigned char)v;
    b[at + 1] = (unsigned char)(v >> 8);
}

void put32(std::vector<unsigned char> &b, size_t at, uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A file's first bytes: its headers, every directory slot filled (the
// security one with start 0x5000 and size 0x300), directories declared.
std::vector<unsigned char> peHead(uint32_t magic, uint32_t directories,
                                  const std::vector<Section> &sections)
{
    const uint32_t countAt = magic == 0x20B ? 108 : 92;
    const uint32_t optionalSize = countAt + 4 + DIRECTORY_SLOTS * 8;
    const uint32_t table = OPTIONAL_AT + optionalSize;
    std::vector<unsigned char> b(table + sections.size() * 40 + 8, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, SIGNATURE_AT);
    memcpy(&b[SIGNATURE_AT], "PE\0\0", 4);
    put16(b, FILE_HEADER_AT, 0x14C);
    put16(b, FILE_HEADER_AT + 2, (uint32_t)sections.size());
    put16(b, FILE_HEADER_AT + 16, optionalSize);
    put16(b, OPTIONAL_AT, magic);
    put32(b, OPTIONAL_AT + countAt, directories);
    for (uint32_t slot = 0; slot < DIRECTORY_SLOTS; slot++) {
        size_t at = OPTIONAL_AT + countAt + 4 + slot * 8;
        put32(b, at, slot == SECURITY_SLOT ? 0x5000 : 0x1000 * (slot + 1));
        put32(b, at + 4, slot == SECURITY_SLOT ? 0x300 : 0x10);
    }
    for (size_t i = 0; i < sections.size(); i++) {
        put32(b, table + i * 40 + 16, sections[i].size);
        put32(b, table + i * 40 + 20, sections[i].pointer);
    }
    return b;
}

TEST(ReadPeLayout, ImageEndAndSignature)
{
    const std::vector<Section> two = {{0x400, 0x200}, {0x600, 0x100}};
    const struct {
        const char *name;
        uint32_t magic, directories;
        std::vector<Section> sections;
        bool read;
        uint32_t imageEnd, certificateStart, certificateSize;
    } rows[] = {
        {"PE32, all directories", 0x10B, 16, two, true, 0x700, 0x5000, 0x300},
        {"PE32+", 0x20B, 16, two, true, 0x700, 0x5000, 0x300},
        {"five directories reach the security one", 0x10B, 5, two, true, 0x700, 0x5000, 0x300},
        // Its slot holds bytes, but not a directory the file declares.
        {"four directories end before it", 0x10B, 4, two, true, 0x700, 0, 0},
        {"no directories", 0x10B, 0, two, true, 0x700, 0, 0},
        {"the furthest end, not the last section's",
         0x10B,
         16,
         {{0x800, 0x100}, {0x400, 0x200}},
         true,
         0x900,
         0x5000,
         0x300},
        // Linkers give uninitialised data a pointer but no bytes in the file.
        {"a section without raw data counts for nothing",
         0x10B,
         16,
         {{0x400, 0x200}, {0x90000, 0}},
         true,
         0x600,
         0x5000,
         0x300},
        {"a section that ends at the last byte of 4 GiB",
         0x10B,
         16,
         {{0xFFFFFE00, 0x1FF}},
         true,
         0xFFFFFFFF,
         0x5000,
         0x300},
        {"a section that would pass 4 GiB",
         0x10B,
         16,
         {{0x400, 0x200}, {0xFFFFFE00, 0x200}},
         false,
         0,
         0,
         0},
        {"no section", 0x10B, 16, {}, false, 0, 0, 0},
        {"more directories than the header holds", 0x10B, 17, two, false, 0, 0, 0},
        {"an unknown magic", 0x107, 16, two, false, 0, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<unsigned char> head = peHead(row.magic, row.directories, row.sections);
        PeLayout layout = {1, 1, 1};
        ASSERT_EQ(readPeLayout(head.data(), head.size(), &layout), row.read);
        if (!row.read)
            continue;
        EXPECT_EQ(layout.imageEnd, row.imageEnd);
        EXPECT_EQ(layout.certificateStart, row.certificateStart);
        EXPECT_EQ(layout.certificateSize, row.certificateSize);
    }
}

TEST(ReadPeLayout, SectionTableCutByTheBufferIsNoLayout)
{
    std::vector<unsigned char> head = peHead(0x10B, 16, {{0x400, 0x200}, {0x600, 0x100}});
    const size_t tableEnd = head.size() - 8;
    PeLayout layout;
    EXPECT_TRUE(readPeLayout(head.data(), tableEnd, &layout));
    EXPECT_FALSE(readPeLayout(head.data(), tableEnd - 1, &layout));
}

// A tail of length bytes ('.' each) holding end records where asked: each
// "PK\5\6", 16 bytes of zeros, then its comment's length, little-endian.
struct Record {
    size_t at;
    uint16_t comment;
};

std::vector<unsigned char> tailWith(size_t length, const std::vector<Record> &records)
{
    std::vector<unsigned char> tail(length, '.');
    for (const Record &r : records) {
        memcpy(&tail[r.at], "PK\5\6", 4);
        memset(&tail[r.at + 4], 0, 16);
        put16(tail, r.at + ZIP_COMMENT_LENGTH_OFFSET, r.comment);
    }
    return tail;
}

TEST(FindZipEndRecord, TheRecordAReaderTakes)
{
    const size_t none = (size_t)-1;
    const struct {
        const char *name;
        size_t length;
        std::vector<Record> records;
        size_t floor, dataEnd, found;
    } rows[] = {
        {"at the very end, no comment", 100, {{78, 0}}, 0, 100, 78},
        {"a comment up to the end", 100, {{60, 18}}, 0, 100, 60},
        {"a comment past the end", 100, {{60, 19}}, 0, 100, none},
        {"a comment short of the end", 100, {{60, 17}}, 0, 100, none},
        {"the last of two", 100, {{30, 48}, {60, 18}}, 0, 100, 60},
        {"an earlier one when the last does not fit", 100, {{30, 48}, {60, 30}}, 0, 100, 30},
        {"at the floor", 100, {{30, 48}}, 30, 100, 30},
        {"below the floor", 100, {{30, 48}}, 31, 100, none},
        {"a floor that leaves no room for a record", 100, {{78, 0}}, 79, 100, none},
        // Signed: the data ends where the certificates start (at 80).
        {"signed, the comment stops at the signature", 100, {{58, 0}}, 0, 80, 58},
        {"signed, the comment stretched over it", 100, {{58, 20}}, 0, 80, 58},
        {"signed, the comment ends inside it", 100, {{58, 7}}, 0, 80, 58},
        {"signed, the comment ends before it", 100, {{50, 3}}, 0, 80, none},
        {"signed, a record inside the signature", 100, {{78, 0}}, 0, 80, none},
        {"data's end past the file", 100, {{78, 0}}, 0, 101, none},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<unsigned char> tail = tailWith(row.length, row.records);
        size_t at = 12345;
        bool found = findZipEndRecord(tail.data(), tail.size(), row.floor, row.dataEnd, &at);
        EXPECT_EQ(found, row.found != none);
        if (found) {
            EXPECT_EQ(at, row.found);
        }
    }
}

// A reader looks back from the file's end no further than a record and
// the longest comment: behind a long signature, a record that the rule
// would take is out of its reach.
TEST(FindZipEndRecord, NoFurtherBackThanTheLongestComment)
{
    const size_t recordAt = 28, dataEnd = recordAt + ZIP_END_RECORD_SIZE;
    for (size_t beyond : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(beyond);
        std::vector<unsigned char> tail =
            tailWith(recordAt + ZIP_END_SEARCH_SPAN + beyond, {{recordAt, 0}});
        size_t found = 0;
        EXPECT_EQ(findZipEndRecord(tail.data(), tail.size(), 0, dataEnd, &found), beyond == 0);
    }
}

TEST(ZipCommentLength, LittleEndian)
{
    std::vector<unsigned char> record = tailWith(ZIP_END_RECORD_SIZE, {{0, 0x1234}});
    EXPECT_EQ(record[ZIP_COMMENT_LENGTH_OFFSET], 0x34);
    EXPECT_EQ(zipCommentLength(record.data()), 0x1234);
}

} // namespace
