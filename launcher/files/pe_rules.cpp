// The rules of files/pe_rules.h.
#include "files/pe_rules.h"

#include "files/pe_layout.h"

bool findPeHeaders(const unsigned char *head, size_t length, PeHeaders *out)
{
    if (length < PE_DOS_HEADER_SIZE || head[0] != 'M' || head[1] != 'Z')
        return false;
    uint32_t pe = peRead32(head + PE_DOS_NEW_HEADER_FIELD);
    const uint32_t magicEnd = PE_SIGNATURE_SIZE + PE_FILE_HEADER_SIZE + PE_OPTIONAL_MAGIC_SIZE;
    if (pe > length || length - pe < magicEnd || peRead32(head + pe) != PE_SIGNATURE)
        return false;
    const unsigned char *file = head + pe + PE_SIGNATURE_SIZE;
    out->sectionCount = peRead16(file + PE_FILE_SECTION_COUNT);
    out->optionalSize = peRead16(file + PE_FILE_OPTIONAL_SIZE);
    out->optional = pe + PE_SIGNATURE_SIZE + PE_FILE_HEADER_SIZE;
    out->magic = peRead16(head + out->optional + PE_OPTIONAL_MAGIC);
    return true;
}
