// Checks shared by the fuzz targets of the two version-line readings.
#pragma once

#include "jvm/version_rules.h"

#include "fuzz_support.h"

#include <algorithm>

typedef VersionScan (*VersionScanner)(const char *output, size_t length, char *version, size_t cap);

struct Scan {
    VersionScan result;
    std::string version;
};

// Scans a copy of exactly length bytes.
inline Scan scanWith(VersionScanner scanner, const std::string &output, size_t length, size_t cap)
{
    std::unique_ptr<char[]> bytes(new char[length]);
    if (length)
        memcpy(bytes.get(), output.data(), length);
    HeapBuffer version(cap);
    Scan s;
    s.result = scanner(bytes.get(), length, version.get(), cap);
    if (s.result == VERSION_FOUND) {
        FUZZ_CHECK(version.terminated());
        s.version = version.get();
    }
    return s;
}

// As the output grows, the answer stays incomplete until it is settled and
// never changes once settled; a smaller version buffer takes the same version
// when it fits.
inline void checkGrowingOutput(VersionScanner scanner, const std::string &output,
                               std::vector<size_t> lengths, const Scan &whole, size_t versionLength,
                               size_t cap, InputRandom &random)
{
    for (int i = 0; i < 8; i++)
        lengths.push_back(random.below(output.size() + 1));
    std::sort(lengths.begin(), lengths.end());
    bool settled = false;
    for (size_t n : lengths) {
        const Scan part = scanWith(scanner, output, n, cap);
        if (part.result == VERSION_INCOMPLETE) {
            FUZZ_CHECK(!settled);
            continue;
        }
        settled = true;
        FUZZ_CHECK(part.result == whole.result);
        FUZZ_CHECK(part.version == whole.version);
    }

    const size_t smallCap = 1 + random.below(24);
    const Scan small = scanWith(scanner, output, output.size(), smallCap);
    if (whole.result == VERSION_FOUND && versionLength >= smallCap) {
        FUZZ_CHECK(small.result == VERSION_REJECTED);
    } else {
        FUZZ_CHECK(small.result == whole.result && small.version == whole.version);
    }
}
