// Input: version, minimum and maximum on the first three lines, the rest is
// the output of a version run. Checks the modern scan against a direct
// reading of its rule and against itself over growing prefixes, the numeric
// bounds against the numeric order, and the ordering of registry finds.
#include "jvm/modern_versions.h"

#include "fuzz_support.h"
#include "scan_checks.h"

#include <algorithm>

namespace
{

int sign(int value)
{
    return (value > 0) - (value < 0);
}

void checkBounds(const char *version, const char *minimum, const char *maximum)
{
    bool within = modernVersionWithinBounds(version, minimum, maximum);
    // The family filter must never drop a family whose versions pass.
    if (within)
        FUZZ_CHECK(modernFamilyWithinBounds(version, minimum, maximum));
    FUZZ_CHECK(modernVersionWithinBounds(version, "", ""));
    FUZZ_CHECK(modernVersionWithinBounds(version, version, version));
    FUZZ_CHECK(modernFamilyWithinBounds("", minimum, maximum));
    // A minimum over its own components is the numeric order itself.
    FUZZ_CHECK(modernVersionWithinBounds(version, minimum, "") ==
               (compareModernVersions(version, minimum) >= 0));
    if (compareModernVersions(version, maximum) <= 0)
        FUZZ_CHECK(modernVersionWithinBounds(version, "", maximum));

    int vm = sign(compareModernVersions(version, minimum));
    int mx = sign(compareModernVersions(minimum, maximum));
    int vx = sign(compareModernVersions(version, maximum));
    FUZZ_CHECK(vm == -sign(compareModernVersions(minimum, version)));
    FUZZ_CHECK(compareModernVersions(version, version) == 0);
    if (vm <= 0 && mx <= 0)
        FUZZ_CHECK(vx <= 0);
    if (vm >= 0 && mx >= 0)
        FUZZ_CHECK(vx >= 0);
}

Scan scan(const std::string &output, size_t length, size_t cap)
{
    return scanWith(scanModernVersionOutput, output, length, cap);
}

// The rule read directly; the version's length also when it does not fit.
Scan expectedScan(const std::string &output, size_t cap, size_t *versionLength)
{
    const std::string word = " version \"";
    size_t start = 0;
    while (start < output.size()) {
        size_t lf = output.find('\n', start);
        size_t end = lf == std::string::npos ? output.size() : lf;
        std::string line = output.substr(start, end - start);
        size_t wordEnd = std::min(line.find_first_of(std::string(" \t\r\0", 4)), line.size());
        if (wordEnd > 0 && line.compare(wordEnd, word.size(), word) == 0) {
            size_t text = wordEnd + word.size();
            size_t stop = line.find_first_of(std::string("\"\r\0", 3), text);
            if (stop != std::string::npos && line[stop] == '"') {
                *versionLength = stop - text;
                if (*versionLength >= cap)
                    return {VERSION_REJECTED, ""};
                return {VERSION_FOUND, line.substr(text, stop - text)};
            }
        }
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
    return {VERSION_INCOMPLETE, ""};
}

void checkScan(const std::string &output, InputRandom &random)
{
    const size_t cap = 2048;
    size_t versionLength = 0;
    const Scan whole = scan(output, output.size(), cap);
    const Scan expected = expectedScan(output, cap, &versionLength);
    FUZZ_CHECK(whole.result == expected.result);
    FUZZ_CHECK(whole.version == expected.version);

    // The lengths around which the answer may settle.
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= std::min<size_t>(output.size(), 48); n++)
        lengths.push_back(n);
    checkGrowingOutput(scanModernVersionOutput, output, lengths, whole, versionLength, cap, random);
}

// Finds made from pieces of the input: versions and homes that often repeat.
void checkRuntimeList(const std::vector<std::string> &texts, InputRandom &random)
{
    RuntimeList list = {0, 0, 0};
    std::vector<std::pair<std::string, std::string>> added;
    const size_t count = random.below(12);
    for (size_t i = 0; i < count; i++) {
        std::string version = texts[random.below(texts.size())];
        std::string home = texts[random.below(texts.size())];
        if (random.below(2))
            home += '\\';
        HeapText v(version), h(home);
        FUZZ_CHECK(runtimeListAdd(&list, v.get(), h.get()));
        added.emplace_back(v.str(), h.str());
    }
    runtimeListOrder(&list);
    FUZZ_CHECK(list.count <= added.size());
    for (size_t i = 0; i < list.count; i++) {
        if (i > 0)
            FUZZ_CHECK(compareModernVersions(list.items[i - 1].version, list.items[i].version) >=
                       0);
        for (size_t k = 0; k < i; k++)
            FUZZ_CHECK(!sameJavaHome(list.items[k].home, list.items[i].home));
    }
    // Every home added is still there, at the greatest version it had.
    for (const auto &find : added) {
        bool kept = false;
        for (size_t i = 0; i < list.count && !kept; i++) {
            if (sameJavaHome(list.items[i].home, find.second.c_str())) {
                kept = true;
                FUZZ_CHECK(compareModernVersions(list.items[i].version, find.first.c_str()) >= 0);
            }
        }
        FUZZ_CHECK(kept);
    }
    runtimeListFree(&list);
    FUZZ_CHECK(list.items == nullptr && list.count == 0);
}

void checkHomes(const char *a, const char *b)
{
    FUZZ_CHECK(sameJavaHome(a, a));
    FUZZ_CHECK(sameJavaHome(a, b) == sameJavaHome(b, a));
    size_t n = strlen(a);
    FUZZ_CHECK(javaHomeLength(a) == (n && a[n - 1] == '\\' ? n - 1 : n));
    if (!n || a[n - 1] != '\\') {
        HeapText slashed(std::string(a) + '\\');
        FUZZ_CHECK(sameJavaHome(a, slashed.get()));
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
    checkRuntimeList({fields[0], fields[1], fields[2]}, random);
    checkHomes(version.get(), minimum.get());
    return 0;
}
