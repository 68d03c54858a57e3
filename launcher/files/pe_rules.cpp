#include "files/pe_rules.h"

enum {
    DOS_HEADER_SIZE = 64,
    DOS_PE_OFFSET_FIELD = 0x3C,
    PE_SIGNATURE = 0x00004550, // "PE\0\0"
    PE_SIGNATURE_SIZE = 4,
    FILE_HEADER_SIZE = 20,
    FILE_SECTION_COUNT = 2,
    FILE_OPTIONAL_SIZE = 16,
    MAGIC_SIZE = 2,
};

bool findPeHeaders(const unsigned char *head, size_t length, PeHeaders *out)
{
    if (length < DOS_HEADER_SIZE || head[0] != 'M' || head[1] != 'Z')
        return false;
    uint32_t pe = peRead32(head + DOS_PE_OFFSET_FIELD);
    const uint32_t magicEnd = PE_SIGNATURE_SIZE + FILE_HEADER_SIZE + MAGIC_SIZE;
    if (pe > length || length - pe < magicEnd || peRead32(head + pe) != PE_SIGNATURE)
        return false;
    const unsigned char *file = head + pe + PE_SIGNATURE_SIZE;
    out->sectionCount = peRead16(file + FILE_SECTION_COUNT);
    out->optionalSize = peRead16(file + FILE_OPTIONAL_SIZE);
    out->optional = pe + PE_SIGNATURE_SIZE + FILE_HEADER_SIZE;
    out->magic = peRead16(head + out->optional);
    return true;
}
