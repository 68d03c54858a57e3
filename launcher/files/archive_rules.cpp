// The rules of files/archive_rules.h.
#include "files/archive_rules.h"

#include "files/pe_layout.h"

enum { ZIP_END_SIGNATURE = 0x06054B50 }; // "PK\5\6"

static bool fits(size_t length, uint32_t offset, uint32_t size)
{
    return offset <= length && size <= length - offset;
}

bool readPeLayout(const unsigned char *head, size_t length, PeLayout *out)
{
    PeHeaders headers;
    if (!findPeHeaders(head, length, &headers))
        return false;
    uint32_t optional = headers.optional, optionalSize = headers.optionalSize;
    if (!fits(length, optional, optionalSize))
        return false;
    uint32_t countField;
    if (headers.magic == PE_OPTIONAL_MAGIC_PE32)
        countField = PE_DIRECTORY_COUNT_PE32;
    else if (headers.magic == PE_OPTIONAL_MAGIC_PE32_PLUS)
        countField = PE_DIRECTORY_COUNT_PE32_PLUS;
    else
        return false;
    // Also where the header is too short to hold its magic.
    const uint32_t firstDirectory = countField + PE_DIRECTORY_COUNT_SIZE;
    if (optionalSize < firstDirectory)
        return false;
    uint32_t directories = peRead32(head + optional + countField);
    if (directories > (optionalSize - firstDirectory) / PE_DIRECTORY_SIZE)
        return false;
    out->certificateStart = out->certificateSize = 0;
    if (directories > PE_DIRECTORY_SECURITY) {
        // The one directory entry that holds a file offset, not an address.
        const unsigned char *security =
            head + optional + firstDirectory + PE_DIRECTORY_SECURITY * PE_DIRECTORY_SIZE;
        out->certificateStart = peRead32(security + PE_DIRECTORY_START);
        out->certificateSize = peRead32(security + PE_DIRECTORY_LENGTH);
    }
    uint32_t table = peSectionTable(headers), sectionCount = headers.sectionCount;
    if (sectionCount == 0 || !fits(length, table, sectionCount * PE_SECTION_HEADER_SIZE))
        return false;
    uint32_t end = 0;
    for (uint32_t i = 0; i < sectionCount; i++) {
        const unsigned char *section = head + table + i * PE_SECTION_HEADER_SIZE;
        uint32_t rawSize = peRead32(section + PE_SECTION_RAW_SIZE);
        uint32_t rawPointer = peRead32(section + PE_SECTION_RAW_POINTER);
        if (rawSize == 0)
            continue;
        if (rawPointer > UINT32_MAX - rawSize)
            return false;
        if (rawPointer + rawSize > end)
            end = rawPointer + rawSize;
    }
    out->imageEnd = end;
    return true;
}

uint16_t zipCommentLength(const unsigned char *record)
{
    return (uint16_t)peRead16(record + ZIP_COMMENT_LENGTH_OFFSET);
}

bool findZipEndRecord(const unsigned char *tail, size_t length, size_t floor, size_t dataEnd,
                      size_t *recordAt)
{
    if (dataEnd > length || dataEnd < floor || dataEnd - floor < ZIP_END_RECORD_SIZE)
        return false;
    // A comment ends by the file's end, so a record further back than the
    // longest comment allows cannot be the one.
    size_t lowest = length > ZIP_END_SEARCH_SPAN ? length - ZIP_END_SEARCH_SPAN : 0;
    if (lowest < floor)
        lowest = floor;
    for (size_t at = dataEnd - ZIP_END_RECORD_SIZE + 1; at-- > lowest;) {
        if (peRead32(tail + at) != ZIP_END_SIGNATURE)
            continue;
        size_t commentEnd = at + ZIP_END_RECORD_SIZE + zipCommentLength(tail + at);
        if (commentEnd >= dataEnd && commentEnd <= length) {
            *recordAt = at;
            return true;
        }
    }
    return false;
}
