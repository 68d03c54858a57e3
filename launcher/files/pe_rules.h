// The headers at the start of a PE file, free of Win32: the launcher reads
// its own file and a runtime's java.exe with them, the kit the files it
// writes. Everything is read from a buffer of the file's first bytes whose
// length is passed, and nothing is read past it.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Enough of a file's start for the headers and section table of every
// executable the launcher reads: linkers put them in the first file-aligned
// page.
enum { PE_HEAD_READ_SIZE = 4096 };

// Forced inline: each becomes a single load where the target allows it,
// smaller than the call the compiler would otherwise keep.
static inline __attribute__((always_inline)) uint32_t peRead16(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
}

static inline __attribute__((always_inline)) uint32_t peRead32(const unsigned char *p)
{
    return peRead16(p) | (peRead16(p + 2) << 16);
}

// Where the optional header lies, as the file header gives it.
struct PeHeaders {
    uint32_t optional;     // its offset from the file's start
    uint32_t optionalSize; // as declared: the caller checks it against the buffer
    uint32_t sectionCount;
    // PE32, PE32+ or anything else the file holds.
    uint32_t magic;
};

// Follows the MZ stub's pointer to the PE signature and the file header.
// False when head (the first length bytes of a file) does not hold all of
// them and the optional header's magic.
bool findPeHeaders(const unsigned char *head, size_t length, PeHeaders *out);

// The section table stands right after the optional header.
static inline uint32_t peSectionTable(const PeHeaders &headers)
{
    return headers.optional + headers.optionalSize;
}
