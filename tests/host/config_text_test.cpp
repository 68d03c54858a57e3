// Numbers, colours and placeholders of item texts; the command line's tail.
#include "base/config_text.h"
#include "base/text.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <limits.h>

#include <string>
#include <vector>

namespace
{

TEST(ParseNumber, FollowsTheAtoiRuleAndSaturates)
{
    struct Row {
        const char *text;
        int value;
    };
    const std::vector<Row> rows = {
        {" 42abc", 42},
        {"-5", -5},
        {"+7", 7},
        {"13px", 13},
        {"abc", 0},
        {"", 0},
        {"007", 7},
        {"4 2", 4},
        {"0x1A", 0},
        {"+-5", 0},
        {"- 5", 0},
        {"-", 0},
        {" \t\n\v\f\r9", 9},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseNumber(row.text), row.value);
    }
}

TEST(ParsePlainNumber, OnlySignAndDigits)
{
    struct Row {
        const char *text;
        bool plain;
        int value;
    };
    const std::vector<Row> rows = {
        {"5", true, 5},
        {"+5", true, 5},
        {"-5", true, -5},
        {"007", true, 7},
        {"99999999999", true, INT_MAX},
        {"1e3", false, 0},
        {"5s", false, 0},
        {"0x10", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"1.5", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+-5", false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        int value = 0;
        EXPECT_EQ(parsePlainNumber(row.text, &value), row.plain);
        if (row.plain) {
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST(ParseColor, PacksRedGreenBlue)
{
    struct Row {
        const char *text;
        uint32_t color;
    };
    const std::vector<Row> rows = {
        {"102,102,0", 0x00006666}, {"0,0,51", 0x00330000},  {"255,0,0", 0x000000FF},
        {",,1,,2,3", 0x00030201},  {"1,2", 0x00000201},     {"", 0},
        {"300,2,3", 0x0003022C},   {"1,300,0", 0x00002C01}, {" 1, 2, 3", 0x00030201},
        {"1,2,3,4", 0x00030201},   {"-1,0,0", 0x000000FF},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseColor(row.text), row.color);
    }
}

TEST(SubstitutePlaceholder, ReplacesTheFirstOccurrenceOnly)
{
    struct Row {
        const char *name;
        const char *text;
        const char *placeholder;
        const char *value;
        const char *result;
    };
    const std::vector<Row> rows = {
        {"message", "The JVM found at %DEFINED_PATH% is damaged.\nPlease reinstall it.",
         "%DEFINED_PATH%", ".\\jre", "The JVM found at .\\jre is damaged.\nPlease reinstall it."},
        {"first only", "%A% and %A%", "%A%", "x", "x and %A%"},
        {"value holding the name", "[%A%]", "%A%", "%A%%A%", "[%A%%A%]"},
        {"absent", "no placeholder here", "%A%", "x", "no placeholder here"},
        {"empty value", "code %ERROR_CODE%.", "%ERROR_CODE%", "", "code ."},
        {"at the end", "code %ERROR_CODE%", "%ERROR_CODE%", "3", "code 3"},
        {"whole text", "%A%", "%A%", "value", "value"},
        {"empty name", "abc", "", "x", "abc"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        GuardedBuffer buffer(PATH_CAPACITY);
        strcpy(buffer.data(), row.text);
        substitutePlaceholder(buffer.data(), PATH_CAPACITY, row.placeholder, row.value);
        EXPECT_EQ(buffer.text(), row.result);
        EXPECT_TRUE(buffer.guardIntact());
    }
}

struct SubstitutionRow {
    const char *name;
    std::string before, value, after;
};

// Each row's text, with %X% between before and after, substituted in a
// buffer of capacity: what fits of the whole result, terminated, nothing
// written past the buffer.
void expectSubstitutedWithin(size_t capacity, const std::vector<SubstitutionRow> &rows)
{
    for (const SubstitutionRow &row : rows) {
        SCOPED_TRACE(row.name);
        GuardedBuffer buffer(capacity);
        std::string text = row.before + "%X%" + row.after;
        ASSERT_LT(text.size(), capacity);
        strcpy(buffer.data(), text.c_str());
        substitutePlaceholder(buffer.data(), capacity, "%X%", row.value.c_str());
        EXPECT_EQ(buffer.text(), (row.before + row.value + row.after).substr(0, capacity - 1));
        EXPECT_TRUE(buffer.terminated());
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(SubstitutePlaceholder, LongResultIsCutToCapacity)
{
    const size_t most = PATH_CAPACITY - 1;
    ASSERT_NO_FATAL_FAILURE(expectSubstitutedWithin(
        PATH_CAPACITY,
        {
            {"exact fit", std::string(1000, 'a'), std::string(most - 1010, 'v'),
             std::string(10, 'b')},
            {"one byte over", std::string(1000, 'a'), std::string(most - 1009, 'v'),
             std::string(10, 'b')},
            {"value cut", std::string(2000, 'a'), std::string(100, 'v'), std::string(40, 'b')},
            {"rest cut", "", std::string(10, 'v'), std::string(2040, 'b')},
        }));
}

// The rule holds for any capacity, not only for that of a path: nothing of
// a long text after the placeholder may be lost.
TEST(SubstitutePlaceholder, WorksForCapacitiesBeyondAPath)
{
    const size_t capacity = 4 * PATH_CAPACITY;
    ASSERT_NO_FATAL_FAILURE(expectSubstitutedWithin(
        capacity, {
                      {"long rest, longer value", "x", std::string(10, 'v'),
                       std::string(3 * PATH_CAPACITY, 'b')},
                      {"long rest, shorter value", "x", "", std::string(3 * PATH_CAPACITY, 'b')},
                      {"long value", std::string(PATH_CAPACITY, 'a'),
                       std::string(2 * PATH_CAPACITY, 'v'), "tail"},
                      {"rest cut at the capacity", "", std::string(PATH_CAPACITY, 'v'),
                       std::string(capacity - 10, 'b')},
                  }));
}

TEST(ArgumentTailOf, SkipsTheProgramName)
{
    struct Row {
        const char *commandLine;
        const char *tail;
    };
    const std::vector<Row> rows = {
        {"\"C:\\Apps\\demo.exe\"  -J-Xmx64m x y", "-J-Xmx64m x y"},
        {"\"C:\\a b\\x.exe\"", ""},
        {"  demo.exe\targ", "arg"},
        {"\t demo.exe \t arg  two", "arg  two"},
        {"\"C:\\a b\\x.exe -J-Xmx64m", ""},
        {"\"x.exe\"abc", "abc"},
        {"\"\" arg", "arg"},
        {"demo.exe", ""},
        {"", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.commandLine);
        const char *tail = argumentTailOf(row.commandLine);
        EXPECT_STREQ(tail, row.tail);
        // The tail is a pointer into the command line, not a copy.
        EXPECT_EQ(tail, row.commandLine + strlen(row.commandLine) - strlen(row.tail));
    }
}

} // namespace
