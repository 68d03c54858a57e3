// Input: version, minimum and maximum on the first three lines, the rest is
// the output of a version run. Checks the two bound rules against each
// other, the scan against itself over growing prefixes, and the cache key.
#include "jvm/version_rules.h"

#include "fuzz_support.h"
#include "scan_checks.h"

#include <algorithm>

namespace
{

const char versionPrefix[] = "java version \"";
const size_t versionPrefixLength = sizeof versionPrefix - 1;

int sign(int value)
{
    return (value > 0) - (value < 0);
}

void checkBounds(const char *version, const char *minimum, const char *maximum)
{
    bool within = versionWithinBounds(version, minimum, maximum);
    // The family filter must never drop a family whose versions pass.
    if (within)
        FUZZ_CHECK(versionFamilyWithinBounds(version, minimum, maximum));
    FUZZ_CHECK(versionWithinBounds(version, "", ""));
    FUZZ_CHECK(versionWithinBounds(version, version, version));
    FUZZ_CHECK(versionFamilyWithinBounds(version, "", ""));
    FUZZ_CHECK(versionFamilyWithinBounds("", minimum, maximum));
    // A bound of its own beginning always holds.
    std::string head(version, strlen(version) / 2);
    HeapText bound(head);
    FUZZ_CHECK(versionWithinBounds(version, bound.get(), bound.get()));

    int order = sign(compareVersionNames(minimum, maximum));
    FUZZ_CHECK(order == -sign(compareVersionNames(maximum, minimum)));
    FUZZ_CHECK(compareVersionNames(version, version) == 0);
    FUZZ_CHECK(order == sign(std::string(minimum).compare(maximum)));
}

Scan scan(const std::string &output, size_t length, size_t cap)
{
    return scanWith(scanVersionOutput, output, length, cap);
}

void checkScan(const std::string &output, InputRandom &random)
{
    const size_t cap = 2048;
    const Scan whole = scan(output, output.size(), cap);
    // The rule read directly: the prefix, then the version and the byte
    // before the first carriage return (the version text ends at a zero byte).
    VersionScan expected;
    std::string expectedVersion;
    size_t versionLength = 0;
    const size_t shown = std::min(output.size(), versionPrefixLength);
    const size_t cr = output.find('\r', versionPrefixLength);
    if (output.compare(0, shown, versionPrefix, shown) != 0) {
        expected = VERSION_REJECTED;
    } else if (output.size() < versionPrefixLength || cr == std::string::npos) {
        expected = VERSION_INCOMPLETE;
    } else if (cr == versionPrefixLength) {
        expected = VERSION_REJECTED;
    } else {
        versionLength = cr - versionPrefixLength - 1;
        std::string between = output.substr(versionPrefixLength, versionLength);
        expectedVersion = between.substr(0, between.find('\0'));
        expected = versionLength < cap ? VERSION_FOUND : VERSION_REJECTED;
    }
    FUZZ_CHECK(whole.result == expected);
    FUZZ_CHECK(whole.version == (expected == VERSION_FOUND ? expectedVersion : ""));

    // The lengths around which the answer may settle.
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= std::min<size_t>(output.size(), 40); n++)
        lengths.push_back(n);
    if (cr != std::string::npos) {
        lengths.push_back(cr);
        lengths.push_back(cr + 1);
    }
    checkGrowingOutput(scanVersionOutput, output, lengths, whole, versionLength, cap, random);
}

void checkCacheKey(const char *path, InputRandom &random)
{
    std::string expected = "SOFTWARE\\tarvosoft\\strix\\jvms\\";
    for (const char *p = path; *p; p++)
        expected += *p == '\\' ? '/' : *p;
    const size_t caps[] = {expected.size() + 1, 1 + random.below(expected.size() + 4)};
    for (size_t cap : caps) {
        HeapBuffer out(cap);
        bool ok = cacheKeyFor(path, out.get(), cap);
        FUZZ_CHECK(ok == (expected.size() < cap));
        FUZZ_CHECK(out.terminated());
        FUZZ_CHECK(std::string(out.get()) == expected.substr(0, cap - 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<std::string> fields = splitFields(data, size, 4);
    HeapText version(fields[0]), minimum(fields[1]), maximum(fields[2]);
    InputRandom random(data, size);

    checkBounds(version.get(), minimum.get(), maximum.get());
    checkBounds(minimum.get(), version.get(), maximum.get());
    checkScan(fields[3], random);
    checkCacheKey(version.get(), random);
    return 0;
}
