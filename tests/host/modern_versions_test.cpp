// The numeric version rules: the lenient version line, the bounds, the runtime list.
#include "jvm/modern_versions.h"

#include "guarded_buffer.h"
#include "version_scan_support.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

VersionScan scan(const std::string &bytes, size_t cap, std::string *version)
{
    return scanWith(scanModernVersionOutput, bytes, cap, version);
}

struct RealLine {
    const char *line;
    const char *version;
};

// First lines of real runtimes' "-version" output.
const std::vector<RealLine> realLines = {
    {"java version \"1.8.0_202\"", "1.8.0_202"},
    {"openjdk version \"1.8.0_252\"", "1.8.0_252"},
    {"java version \"9\"", "9"},
    {"openjdk version \"9.0.4.1-redhat\"", "9.0.4.1-redhat"},
    {"openjdk version \"11.0.14.1\" 2022-02-08", "11.0.14.1"},
    {"java version \"17.0.3\" 2022-04-19 LTS", "17.0.3"},
    {"openjdk version \"21\" 2023-09-19", "21"},
};

TEST(ScanModernVersionOutput, RealFirstLinesWithAndWithoutOptionsLine)
{
    const char *aheads[] = {"", "Picked up JAVA_TOOL_OPTIONS: -Xmx1g"};
    const char *ends[] = {"\r\n", "\n"};
    for (const RealLine &real : realLines) {
        for (const char *ahead : aheads) {
            for (const char *end : ends) {
                std::string output = ahead[0] ? std::string(ahead) + end : std::string();
                output += std::string(real.line) + end + "OpenJDK Runtime Environment" + end;
                SCOPED_TRACE(output);
                std::string version;
                EXPECT_STREQ(scanName(scan(output, 64, &version)), "Found");
                EXPECT_EQ(version, real.version);
            }
        }
    }
}

TEST(ScanModernVersionOutput, LinesAndLimits)
{
    struct Row {
        const char *name;
        std::string output;
        size_t cap;
        VersionScan scan;
        const char *version; // checked when found
    };
    const std::vector<Row> rows = {
        {"two lines ahead", "NOTE: a\nPicked up _JAVA_OPTIONS: -Dx=\"y\"\nopenjdk version \"17\"\n",
         64, VERSION_FOUND, "17"},
        {"vendor word", "semeru version \"11.0.2\"\n", 64, VERSION_FOUND, "11.0.2"},
        {"no line end yet", "java version \"17\"", 64, VERSION_FOUND, "17"},
        {"no closing quote yet", "java version \"17", 64, VERSION_INCOMPLETE, nullptr},
        {"no version line", "Error: could not create the VM\r\n", 64, VERSION_INCOMPLETE, nullptr},
        {"nothing", "", 64, VERSION_INCOMPLETE, nullptr},
        {"word missing", " version \"17\"\n", 64, VERSION_INCOMPLETE, nullptr},
        {"two words", "Picked up version \"17\"\n", 64, VERSION_INCOMPLETE, nullptr},
        {"tab before version", "java\tversion \"17\"\n", 64, VERSION_INCOMPLETE, nullptr},
        {"line ends inside the quotes, next line taken", "java version \"17\njava version \"18\"\n",
         64, VERSION_FOUND, "18"},
        {"carriage return inside the quotes", "java version \"1\r7\"\n", 64, VERSION_INCOMPLETE,
         nullptr},
        {"zero byte inside the quotes", std::string("java version \"1\0\"\n", 18), 64,
         VERSION_INCOMPLETE, nullptr},
        {"empty version", "java version \"\"\n", 64, VERSION_FOUND, ""},
        {"exact fit", "java version \"17.0.3\"\n", 7, VERSION_FOUND, "17.0.3"},
        {"one byte over", "java version \"17.0.3\"\n", 6, VERSION_REJECTED, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string version;
        VersionScan result = scan(row.output, row.cap, &version);
        EXPECT_STREQ(scanName(result), scanName(row.scan));
        if (row.scan == VERSION_FOUND && result == VERSION_FOUND) {
            EXPECT_EQ(version, row.version);
        }
    }
}

TEST(ScanModernVersionOutput, OutputArrivingInPieces)
{
    const std::string output =
        "Picked up JAVA_TOOL_OPTIONS: -Xmx1g\r\nopenjdk version \"11.0.14.1\" 2022-02-08\r\n";
    const size_t quoteEnd = output.find("\" 2022") + 1;
    for (size_t length = 0; length <= output.size(); length++) {
        SCOPED_TRACE(length);
        std::string version;
        VersionScan result = scan(output.substr(0, length), 64, &version);
        if (length < quoteEnd) {
            EXPECT_STREQ(scanName(result), "Incomplete");
        } else {
            EXPECT_STREQ(scanName(result), "Found");
            EXPECT_EQ(version, "11.0.14.1");
        }
    }
}

TEST(ScanModernVersionOutput, ExaminesOnlyTheGivenLength)
{
    // The caller bounds what is examined; nothing past it is read.
    std::string filler(8000, 'x');
    std::string output = filler + "\njava version \"17\"\n";
    std::string version;
    EXPECT_STREQ(scanName(scan(output.substr(0, filler.size() + 10), 64, &version)), "Incomplete");
    EXPECT_STREQ(scanName(scan(output, 64, &version)), "Found");
    EXPECT_EQ(version, "17");
}

struct BoundsRow {
    const char *version;
    const char *minimum;
    const char *maximum;
    bool within;
};

TEST(ModernVersionWithinBounds, NumericOverEachBoundsComponents)
{
    const std::vector<BoundsRow> rows = {
        {"1.8.0_202", "1.8", "1.8", true},
        {"17.0.3", "11", "", true},
        {"17.0.3", "", "11", false},
        {"8", "1.8", "1.8", true},
        {"1.10", "1.4", "", true},
        {"1.10", "", "1.4", false},
        {"11.0.14.1", "11", "11", true},
        {"9", "1.8", "", true},
        {"9", "", "1.8", false},
        {"21-ea", "21", "21", true},
        {"9.0.4.1-redhat", "9.0.4", "9.0.4", true},
        {"11.0.2+9", "11.0.2", "11.0.2", true},
        {"11", "11.0.2", "", false},
        {"17", "17.0.0", "17.0.0", true},
        {"1.4.2_10", "1.4.2_9", "", true},
        {"1.4.2_08", "1.4.2_9", "", false},
        {"1.1.8", "1.2", "", false},
        {"1.0", "", "1.1", true},
        {"", "", "", true},
        {"", "11", "", false},
        {"junk", "", "", true},
        {"17", "abc", "abc", true},
        {"99999999999999999999", "17", "", true},
        {"1.5.0", "1.4", "1.4", false},
    };
    for (const BoundsRow &row : rows) {
        SCOPED_TRACE(std::string(row.version) + " in [" + row.minimum + ", " + row.maximum + "]");
        EXPECT_EQ(modernVersionWithinBounds(row.version, row.minimum, row.maximum), row.within);
    }
}

TEST(ModernFamilyWithinBounds, NumericOverTheShorterCount)
{
    const std::vector<BoundsRow> rows = {
        {"17", "11", "", true},
        {"17", "11.0.2", "", true},
        {"11", "11.0.2", "", true},
        {"8", "11", "", false},
        {"1.8", "11", "", false},
        {"1.8", "1.8", "1.8", true},
        {"9", "", "1.8", false},
        {"17.0.9.9", "17.0.10", "", false},
        {"17.0.9.9", "17.0.9", "17.0.9", true},
        {"21", "11", "17", false},
        {"", "11", "17", true},
        {"zulu-17", "11", "17", true},
    };
    for (const BoundsRow &row : rows) {
        SCOPED_TRACE(std::string(row.version) + " in [" + row.minimum + ", " + row.maximum + "]");
        EXPECT_EQ(modernFamilyWithinBounds(row.version, row.minimum, row.maximum), row.within);
    }
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(CompareModernVersions, NumericOrder)
{
    struct Row {
        const char *a;
        const char *b;
        int order;
    };
    const std::vector<Row> rows = {
        {"17.0.9.9", "9", 1},  {"11.0.2", "11.0.10", -1},
        {"1.8.0_202", "8", 1}, {"1.8", "8", 0},
        {"9", "9.0.0", 0},     {"1.8.0_202", "1.8.0_65", 1},
        {"21-ea", "21", 0},    {"1.10", "1.9", 1},
        {"10", "1.10", 0},     {"", "0", 0},
        {"", "1", -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(sign(compareModernVersions(row.a, row.b)), row.order);
        EXPECT_EQ(sign(compareModernVersions(row.b, row.a)), -row.order);
    }
}

struct Find {
    const char *version;
    const char *home;
};

std::vector<std::string> ordered(const std::vector<Find> &finds)
{
    RuntimeList list = {0, 0, 0};
    for (const Find &find : finds)
        EXPECT_TRUE(runtimeListAdd(&list, find.version, find.home));
    runtimeListOrder(&list);
    std::vector<std::string> homes;
    for (size_t i = 0; i < list.count; i++)
        homes.push_back(std::string(list.items[i].version) + "@" + list.items[i].home);
    runtimeListFree(&list);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0u);
    return homes;
}

TEST(RuntimeListOrder, GreatestFirstEachHomeOnce)
{
    struct Row {
        const char *name;
        std::vector<Find> finds;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"numeric, not byte order",
         {{"9", "C:\\a"}, {"17.0.9.9", "C:\\b"}, {"11.0.2", "C:\\c"}},
         {"17.0.9.9@C:\\b", "11.0.2@C:\\c", "9@C:\\a"}},
        {"equal versions keep their order",
         {{"17", "C:\\first"}, {"1.8", "C:\\old"}, {"17.0.0", "C:\\second"}},
         {"17@C:\\first", "17.0.0@C:\\second", "1.8@C:\\old"}},
        {"a home found twice is tried at its greatest version",
         {{"11", "C:\\Java\\JDK"}, {"17", "c:\\java\\jdk\\"}, {"9", "C:\\other"}},
         {"17@c:\\java\\jdk\\", "9@C:\\other"}},
        {"same home under both views", {{"17", "C:\\j"}, {"17", "C:\\j"}}, {"17@C:\\j"}},
        {"empty", {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ordered(row.finds), row.expected);
    }
}

TEST(SameJavaHome, CaseAndOneTrailingBackslash)
{
    struct Row {
        const char *a;
        const char *b;
        bool same;
    };
    const std::vector<Row> rows = {
        {"C:\\Java\\jdk-17", "c:\\JAVA\\JDK-17", true},
        {"C:\\Java\\jdk-17\\", "C:\\Java\\jdk-17", true},
        {"C:\\Java\\jdk-17\\\\", "C:\\Java\\jdk-17", false},
        {"C:\\Java\\jdk-17", "C:\\Java\\jdk-1", false},
        {"C:\\Java\\jdk-\xC9", "C:\\Java\\jdk-\xE9", false},
        {"", "\\", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(sameJavaHome(row.a, row.b), row.same);
        EXPECT_EQ(sameJavaHome(row.b, row.a), row.same);
    }
}

} // namespace
