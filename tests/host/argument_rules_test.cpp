// The user's arguments on their way into the code page: each stays whole.
#include "process/argument_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// A Western code page in small: ASCII, and "ö" as its one byte 0xF6.
// Every other character is lacking and becomes '?', as the system's
// conversion without best fit gives it.
bool westernConvert(void *, const char *text, size_t length, TextBuilder *out)
{
    bool fits = true;
    for (size_t i = 0; i < length;) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            builderAppendChar(out, (char)c);
            i++;
            continue;
        }
        size_t units = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
        if (std::string(text + i, units) == "\xc3\xb6") {
            builderAppendChar(out, '\xf6');
        } else {
            builderAppendChar(out, '?');
            fits = false;
        }
        i += units;
    }
    return fits;
}

// The files that exist, each with its short form in the code page.
const std::map<std::string, std::string> shortForms = {
    {"C:\\\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82 2026.txt", "C:\\OTCHT~1.TXT"},
    {"C:\\Program Files\\\xd0\xaf\xd0\xb2\xd0\xb0.txt", "C:\\Program Files\\YAVA~1.TXT"},
};

bool tableShortForm(void *, const char *path, char *out, size_t cap)
{
    auto found = shortForms.find(path);
    if (found == shortForms.end() || found->second.size() >= cap)
        return false;
    memcpy(out, found->second.c_str(), found->second.size() + 1);
    return true;
}

const CodePageConversion western = {nullptr, westernConvert, tableShortForm};

std::string converted(const char *tail)
{
    static char text[1024];
    TextBuilder out;
    builderInit(&out, text, sizeof text);
    appendCodePageArguments(&out, tail, &western);
    EXPECT_FALSE(out.overflow);
    return std::string(text, out.length);
}

std::vector<std::string> split(const std::string &tail)
{
    std::vector<std::string> parts;
    const char *p = tail.c_str();
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            return parts;
        char value[1024];
        TextBuilder out;
        builderInit(&out, value, sizeof value);
        p = scanArgument(p, &out);
        parts.push_back(value);
    }
}

struct TailRow {
    const char *name;
    const char *tail;
    const char *expected;
};

TEST(CodePageArguments, EachArgumentStaysWhole)
{
    const std::vector<TailRow> rows = {
        // The fullwidth quote U+FF02 is legal in a file name; best fit made it '"'.
        {"fullwidth quotes in a quoted name",
         "\"C:\\Docs\\report\xef\xbc\x82 --evil=1 \xef\xbc\x82.txt\"",
         "\"C:\\Docs\\report? --evil=1 ?.txt\""},
        {"infinity is no digit", "\xe2\x88\x9e", "?"},
        {"what the code page holds is written as typed", "K\xc3\xb6ln  \"a b\"\tx\\\"y",
         "K\xf6ln  \"a b\"\tx\\\"y"},
        {"a file by its short form", "\"C:\\\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82 2026.txt\" x",
         "C:\\OTCHT~1.TXT x"},
        {"a short form with a blank is quoted",
         "\"C:\\Program Files\\\xd0\xaf\xd0\xb2\xd0\xb0.txt\"",
         "\"C:\\Program Files\\YAVA~1.TXT\""},
        {"an option naming a file is no file",
         "\"--open=C:\\\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82 2026.txt\"",
         "\"--open=C:\\????? 2026.txt\""},
        {"a file that does not exist", "\xd0\xaf\xd0\xb2\xd0\xb0.txt", "???.txt"},
        {"a character outside the basic plane", "a\xf0\x9f\x98\x80", "a?"},
        {"nothing", "", ""},
    };
    for (const TailRow &row : rows) {
        SCOPED_TRACE(row.name);
        std::string got = converted(row.tail);
        EXPECT_EQ(got, row.expected);
        EXPECT_EQ(split(got).size(), split(row.tail).size());
    }
}

TEST(CodePageArguments, SmallRoomIsAnOverflowNeverOverrun)
{
    const char *tail = "\"C:\\\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82 2026.txt\" \xe2\x88\x9e b";
    const std::string full = "C:\\OTCHT~1.TXT ? b";
    for (size_t cap = 1; cap <= full.size() + 1; cap++) {
        SCOPED_TRACE(cap);
        GuardedBuffer buffer(cap);
        TextBuilder out;
        builderInit(&out, buffer.data(), cap);
        appendCodePageArguments(&out, tail, &western);
        EXPECT_EQ(out.overflow, full.size() > cap - 1);
        EXPECT_EQ(buffer.text(), full.substr(0, buffer.text().size()));
        EXPECT_TRUE(buffer.terminated());
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(QuotedArgument, ReadsBackAsTheValue)
{
    const std::vector<std::string> values = {
        "plain", "", "a b", "tab\there", "say \"hi\"", "C:\\dir\\", "C:\\a b\\", "\\\\\"", "a\\\\b",
    };
    for (const std::string &value : values) {
        SCOPED_TRACE(value);
        char text[256];
        TextBuilder out;
        builderInit(&out, text, sizeof text);
        appendQuotedArgument(&out, value.c_str());
        EXPECT_EQ(split(text), std::vector<std::string>{value});
    }
}

} // namespace
