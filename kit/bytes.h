// Little-endian byte access and text conversion shared by the kit's readers
// and writers. Every read is checked against the buffer's size.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

inline bool inRange(size_t size, size_t offset, size_t length)
{
    return offset <= size && length <= size - offset;
}

inline uint16_t get16(const uint8_t *p)
{
    return (uint16_t)(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline void set16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
inline void set32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}
inline void put16(Bytes &out, uint32_t v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}
inline void put32(Bytes &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(v >> (8 * i)));
}
inline void padTo(Bytes &out, size_t alignment)
{
    while (out.size() % alignment)
        out.push_back(0);
}
inline uint32_t alignUp(uint32_t value, uint32_t alignment)
{
    return alignment ? (value + alignment - 1) / alignment * alignment : value;
}

// The value of a hexadecimal digit, or -1.
inline int hexDigitValue(char32_t c)
{
    return c >= '0' && c <= '9'   ? (int)(c - '0')
           : c >= 'a' && c <= 'f' ? (int)(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? (int)(c - 'A' + 10)
                                  : -1;
}

// UTF-8 to UTF-16; false on a malformed sequence.
bool utf8ToUtf16(const std::string &in, std::u16string &out);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string &in);
// Only for names and keys known to be ASCII.
std::u16string asciiToUtf16(const char *text);
void putUtf16z(Bytes &out, const std::u16string &text);
// A zero-terminated UTF-16 text at offset; false when it runs past the end.
// The offset moves past the terminator.
bool readUtf16z(const Bytes &data, size_t &offset, std::u16string &out);
