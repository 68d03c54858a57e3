#include "files/archive_rules.h"

enum {
    DOS_PE_OFFSET_FIELD = 0x3C,
    PE_SIGNATURE = 0x00004550,
    COFF_HEADER_SIZE = 20,
    OPTIONAL_MAGIC_PE32 = 0x10B,
    OPTIONAL_MAGIC_PE32_PLUS = 0x20B,
    DIRECTORY_COUNT_PE32 = 92,
    DIRECTORY_COUNT_PE32_PLUS = 108,
    SECURITY_DIRECTORY = 4,
    SECTION_HEADER_SIZE = 40,
    ZIP_END_SIGNATURE = 0x06054B50,
};

static uint32_t get16At(const unsigned char *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8);
}

static uint32_t get32At(const unsigned char *p)
{
    return get16At(p) | (get16At(p + 2) << 16);
}

static bool fits(size_t length, uint32_t offset, uint32_t size)
{
    return offset <= length && size <= length - offset;
}

bool readPeLayout(const unsigned char *head, size_t length, PeLayout *out)
{
    if (!fits(length, 0, DOS_PE_OFFSET_FIELD + 4) || head[0] != 'M' || head[1] != 'Z')
        return false;
    uint32_t pe = get32At(head + DOS_PE_OFFSET_FIELD);
    if (!fits(length, pe, 4 + COFF_HEADER_SIZE) || get32At(head + pe) != PE_SIGNATURE)
        return false;
    const unsigned char *coff = head + pe + 4;
    uint32_t sectionCount = get16At(coff + 2);
    uint32_t optionalSize = get16At(coff + 16);
    uint32_t optional = pe + 4 + COFF_HEADER_SIZE;
    if (!fits(length, optional, optionalSize) || optionalSize < 2)
        return false;
    uint32_t magic = get16At(head + optional);
    uint32_t countField;
    if (magic == OPTIONAL_MAGIC_PE32)
        countField = DIRECTORY_COUNT_PE32;
    else if (magic == OPTIONAL_MAGIC_PE32_PLUS)
        countField = DIRECTORY_COUNT_PE32_PLUS;
    else
        return false;
    if (optionalSize < countField + 4)
        return false;
    uint32_t directories = get32At(head + optional + countField);
    if (directories > (optionalSize - countField - 4) / 8)
        return false;
    out->certificateStart = out->certificateSize = 0;
    if (directories > SECURITY_DIRECTORY) {
        // The one directory entry that holds a file offset, not an address.
        const unsigned char *security = head + optional + countField + 4 + SECURITY_DIRECTORY * 8;
        out->certificateStart = get32At(security);
        out->certificateSize = get32At(security + 4);
    }
    uint32_t table = optional + optionalSize;
    if (sectionCount == 0 || !fits(length, table, sectionCount * SECTION_HEADER_SIZE))
        return false;
    uint32_t end = 0;
    for (uint32_t i = 0; i < sectionCount; i++) {
        const unsigned char *section = head + table + i * SECTION_HEADER_SIZE;
        uint32_t rawSize = get32At(section + 16), rawPointer = get32At(section + 20);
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
    return (uint16_t)get16At(record + ZIP_COMMENT_LENGTH_OFFSET);
}

void setZipCommentLength(unsigned char *record, uint16_t length)
{
    record[ZIP_COMMENT_LENGTH_OFFSET] = (unsigned char)length;
    record[ZIP_COMMENT_LENGTH_OFFSET + 1] = (unsigned char)(length >> 8);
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
        if (get32At(tail + at) != ZIP_END_SIGNATURE)
            continue;
        size_t commentEnd = at + ZIP_END_RECORD_SIZE + zipCommentLength(tail + at);
        if (commentEnd >= dataEnd && commentEnd <= length) {
            *recordAt = at;
            return true;
        }
    }
    return false;
}
