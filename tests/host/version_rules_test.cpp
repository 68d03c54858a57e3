// The text version rules: the version line, the bounds, the cache key.
#include "base/text.h"
#include "jvm/version_rules.h"

#include "guarded_buffer.h"
#include "version_scan_support.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Feeds version texts, scanner output and Java paths to the rules and compares the answers with
// tables of expected ones. Both bounds tests share this row type, and its name text identifies a
// failing row in the trace. The scanner tables go through scan and scanWith, which hand back a
// version text only when one was found. The key tests write into guarded buffers, so the bytes
// past the capacity are checked along with the result.
struct BoundsRow {
    const char *version;
    const char *minimum;
    const char *maximum;
    bool within;
};

std::string rowName(const BoundsRow &row)
{
    return std::string(row.version) + " in [" + row.minimum + ", " + row.maximum + "]";
}

TEST(VersionWithinBounds, ComparesOverEachBoundsLength)
{
    // Each bound is compared over its own length, so a maximum of 1.4 admits 1.4.2_10, whose first
    // three bytes equal it. A version that ends before the bound does falls below it, as 1.3 does
    // under 1.3.1. Bytes count, not numbers: 1.10 is below 1.4 because '1' sorts before '4'. An
    // empty bound sets no limit.
    const std::vector<BoundsRow> rows = {
        {"1.4.1_02", "1.4", "1.4", true},
        {"1.4", "1.4", "1.4", true},
        {"1.4.2_10", "1.4", "1.4", true},
        {"1.3.1_06", "1.4", "1.4", false},
        {"1.5.0", "1.4", "1.4", false},
        {"1.3.1_06", "1.3.1", "1.4", true},
        {"1.3.0_02", "1.3.1", "1.4", false},
        {"1.3", "1.3.1", "1.4", false},
        {"1.4.1_02", "1.4.1_10", "", false},
        {"1.10", "1.4", "1.4", false},
        {"1.2.2", "", "", true},
        {"1.6.0", "1.4", "", true},
        {"1.3.1", "", "1.4", true},
        {"", "", "", true},
        {"", "1.4", "", false},
        {"1.\xE9", "1.4", "", true},
    };
    for (const BoundsRow &row : rows) {
        SCOPED_TRACE(rowName(row));
        EXPECT_EQ(versionWithinBounds(row.version, row.minimum, row.maximum), row.within);
    }
}

TEST(VersionFamilyWithinBounds, ComparesOverTheShorterLength)
{
    // Here the comparison stops at the end of the shorter text, so 1.3 meets a minimum of 1.3.1,
    // which the rule above refuses. A difference within the common length still decides: 1.3.0
    // fails against 1.3.1 at the fifth byte. An empty version has nothing to compare and passes.
    const std::vector<BoundsRow> rows = {
        {"1.4", "1.4", "1.4", true},
        {"1.4.1_02", "1.4", "1.4", true},
        {"1.3.1_06", "1.4", "1.4", false},
        {"1.5", "1.4", "1.4", false},
        {"1", "1.4", "1.4", true},
        {"1.3", "1.3.1", "1.4", true},
        {"1.3.0", "1.3.1", "1.4", false},
        {"1.4.2", "1.3.1", "1.4", true},
        {"", "1.3.1", "1.4", true},
        {"", "", "", true},
        {"1.2", "", "", true},
        {"2", "1.4", "1.4", false},
    };
    for (const BoundsRow &row : rows) {
        SCOPED_TRACE(rowName(row));
        EXPECT_EQ(versionFamilyWithinBounds(row.version, row.minimum, row.maximum), row.within);
    }
}

// Reduces a comparison result to -1, 0 or 1, so that the tests rely on its sign and not its size.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(CompareVersionNames, ByteOrderWithUnsignedBytes)
{
    struct Row {
        const char *a;
        const char *b;
        int order;
    };
    // 1.4.10 sorts before 1.4.9 because '1' is below '9', a prefix sorts before the longer text,
    // and case is not folded: B (0x42) precedes a (0x61).
    const std::vector<Row> rows = {
        {"1.4.10", "1.4.9", -1}, {"1.4", "1.4.1", -1},   {"1.4.1", "1.4.1", 0},
        {"1.5", "1.4.2", 1},     {"1.4\xE9", "1.4z", 1}, {"\x80", "\x7f", 1},
        {"", "1", -1},           {"1.4-B", "1.4-a", -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(sign(compareVersionNames(row.a, row.b)), row.order);
        EXPECT_EQ(sign(compareVersionNames(row.b, row.a)), -row.order);
    }
}

VersionScan scan(const std::string &bytes, size_t cap, std::string *version)
{
    return scanWith(scanVersionOutput, bytes, cap, version);
}

TEST(ScanVersionOutput, ReadsTheFirstLine)
{
    struct Row {
        const char *name;
        std::string output;
        size_t cap;
        VersionScan scan;
        const char *version; // checked when found
    };
    // A version counts as found only once its carriage return is there, so LF-only output stays
    // incomplete however much follows. A wrong prefix byte rejects at once, while a correct
    // partial prefix waits for more. The capacity includes the terminator: 1.4.1_02 has 8
    // characters, so 9 fits and 8 is rejected.
    const std::vector<Row> rows = {
        {"CR LF", "java version \"1.4.1_02\"\r\n", 64, VERSION_FOUND, "1.4.1_02"},
        {"more lines", "java version \"1.5.0\"\r\nmore output\r\n", 64, VERSION_FOUND, "1.5.0"},
        {"LF only", "java version \"1.4.1_02\"\n", 64, VERSION_INCOMPLETE, nullptr},
        {"LF only, more lines", "java version \"1.4.1_02\"\nmore\nlines\n", 64, VERSION_INCOMPLETE,
         nullptr},
        {"text ahead", "Warning: odd setting\njava version \"1.4.1_02\"\r\n", 64, VERSION_REJECTED,
         nullptr},
        {"other first word", "openjdk version \"11\"\r\n", 64, VERSION_REJECTED, nullptr},
        {"capital J", "Java version \"1.4\"\r\n", 64, VERSION_REJECTED, nullptr},
        {"partial prefix", "java ver", 64, VERSION_INCOMPLETE, nullptr},
        {"partial prefix, wrong byte", "java vex", 64, VERSION_REJECTED, nullptr},
        {"nothing yet", "", 64, VERSION_INCOMPLETE, nullptr},
        {"prefix only", "java version \"", 64, VERSION_INCOMPLETE, nullptr},
        {"CR after the opening quote", "java version \"\r\n", 64, VERSION_REJECTED, nullptr},
        {"empty version", "java version \"\"\r\n", 64, VERSION_FOUND, ""},
        {"exact fit", "java version \"1.4.1_02\"\r\n", 9, VERSION_FOUND, "1.4.1_02"},
        {"one byte over", "java version \"1.4.1_02\"\r\n", 8, VERSION_REJECTED, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string version;
        VersionScan result = scan(row.output, row.cap, &version);
        EXPECT_STREQ(scanName(result), scanName(row.scan));
        // Rows that expect no version hold a null pointer, which must not reach the string
        // comparison.
        if (row.scan == VERSION_FOUND && result == VERSION_FOUND) {
            EXPECT_EQ(version, row.version);
        }
    }
}

TEST(ScanVersionOutput, OutputArrivingInPieces)
{
    const std::string output = "java version \"1.4.1_02\"\r\nmore\r\n";
    // 14 prefix bytes, 8 of version and the closing quote put the carriage return at index 23, so
    // crEnd is 24: 23 bytes are incomplete, 24 are enough without the line feed.
    const size_t crEnd = output.find('\r') + 1;
    for (size_t length = 0; length <= output.size(); length++) {
        SCOPED_TRACE(length);
        std::string version;
        VersionScan result = scan(output.substr(0, length), 64, &version);
        if (length < crEnd) {
            EXPECT_STREQ(scanName(result), "Incomplete");
        } else {
            EXPECT_STREQ(scanName(result), "Found");
            EXPECT_EQ(version, "1.4.1_02");
        }
    }
}

TEST(ScanVersionOutput, NeverLooksPastLength)
{
    struct Row {
        const char *name;
        const char *bytes;
        size_t length;
    };
    // The bytes past length are real array memory, so reading them would not crash but would
    // change the answer to Found or Rejected. In the first row, 14 + 3 + 1 = 18 bytes end just
    // before the carriage return.
    const std::vector<Row> rows = {
        {"carriage return after length", "java version \"1.4\"\r\n", 18},
        {"mismatch after length", "java verXXXXXXXXXXXX", 8},
        {"nothing examined", "XXXX", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        char version[64];
        EXPECT_STREQ(scanName(scanVersionOutput(row.bytes, row.length, version, sizeof version)),
                     "Incomplete");
    }
}

TEST(CacheKeyFor, TurnsBackslashesIntoSlashes)
{
    char key[PATH_CAPACITY];
    ASSERT_TRUE(
        cacheKeyFor("c:\\program files\\java\\j2re1.4.1_02\\bin\\java.exe", key, sizeof key));
    EXPECT_STREQ(
        key, "SOFTWARE\\tarvosoft\\strix\\jvms\\c:/program files/java/j2re1.4.1_02/bin/java.exe");
}

TEST(CacheKeyFor, ExactFitAndOneByteOver)
{
    const std::string expected = "SOFTWARE\\tarvosoft\\strix\\jvms\\a/b";
    {
        // The key has 33 characters, 30 of prefix and 3 of path, so 34 bytes hold it with its
        // terminator.
        GuardedBuffer out(expected.size() + 1);
        EXPECT_TRUE(cacheKeyFor("a\\b", out.data(), out.capacity()));
        EXPECT_EQ(out.text(), expected);
        EXPECT_TRUE(out.guardIntact());
    }
    {
        // One byte short, the call fails but still leaves the first 32 characters, terminated.
        GuardedBuffer out(expected.size());
        EXPECT_FALSE(cacheKeyFor("a\\b", out.data(), out.capacity()));
        EXPECT_EQ(out.text(), expected.substr(0, expected.size() - 1));
        EXPECT_TRUE(out.terminated());
        EXPECT_TRUE(out.guardIntact());
    }
    {
        GuardedBuffer out(10);
        EXPECT_FALSE(cacheKeyFor("a\\b", out.data(), out.capacity()));
        EXPECT_TRUE(out.terminated());
        EXPECT_TRUE(out.guardIntact());
    }
}

} // namespace
