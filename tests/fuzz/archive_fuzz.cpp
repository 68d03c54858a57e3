// The rules by which the launcher finds an archive after its own image: the
// PE headers and the zip end record, read from bytes an attacker may have
// shaped. Checked against a direct reading of the record rule.
#include "files/archive_rules.h"

#include "fuzz_support.h"

namespace
{

// The last position from the top down whose record ends by dataEnd and
// whose comment ends between dataEnd and the end, within a reader's reach.
bool directFind(const uint8_t *data, size_t size, size_t floor, size_t dataEnd, size_t *at)
{
    for (size_t p = dataEnd >= ZIP_END_RECORD_SIZE ? dataEnd - ZIP_END_RECORD_SIZE + 1 : 0;
         p-- > floor;) {
        if (size - p > ZIP_END_SEARCH_SPAN)
            return false;
        if (data[p] != 'P' || data[p + 1] != 'K' || data[p + 2] != 5 || data[p + 3] != 6)
            continue;
        size_t end = p + ZIP_END_RECORD_SIZE + (data[p + 20] | (data[p + 21] << 8));
        if (end >= dataEnd && end <= size) {
            *at = p;
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Exactly sized, so a read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    PeLayout layout;
    if (readPeLayout(bytes.data(), bytes.size(), &layout))
        FUZZ_CHECK(bytes.size() >= 64);
    if (size < 2)
        return 0;
    // The first two bytes choose the floor and the data's end.
    size_t floor = data[0] * size / 256, dataEnd = size - data[1] * (size - floor) / 256;
    size_t found = 0, expected = 0;
    bool ok = findZipEndRecord(bytes.data(), bytes.size(), floor, dataEnd, &found);
    bool direct = dataEnd >= floor && dataEnd - floor >= ZIP_END_RECORD_SIZE &&
                  directFind(bytes.data(), size, floor, dataEnd, &expected);
    FUZZ_CHECK(ok == direct);
    FUZZ_CHECK(!ok || found == expected);
    return 0;
}
