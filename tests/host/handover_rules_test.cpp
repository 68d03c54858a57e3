// The record of a second start, the names and stamps of its files, their folder.
#include "process/handover_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> split(const char *arguments)
{
    char text[512];
    TextBuilder out;
    builderInit(&out, text, sizeof text);
    size_t count = appendSplitArguments(&out, arguments);
    EXPECT_FALSE(out.overflow);
    std::vector<std::string> parts;
    for (size_t at = 0; at < out.length; at += parts.back().size() + 1)
        parts.push_back(std::string(text + at));
    EXPECT_EQ(parts.size(), count);
    return parts;
}

struct SplitRow {
    const char *name;
    const char *arguments;
    std::vector<std::string> expected;
};

TEST(HandoverRules, SplitsAsTheCRuntimeDoes)
{
    const std::vector<SplitRow> rows = {
        {"nothing", "", {}},
        {"blanks only", " \t ", {}},
        {"blanks and tabs separate", "a  b\tc", {"a", "b", "c"}},
        {"quotes group", "\"C:\\My Files\\letter.txt\" x", {"C:\\My Files\\letter.txt", "x"}},
        {"quotes inside a word", "a\"b c\"d", {"ab cd"}},
        {"empty quotes are an argument", "\"\" x \"\"", {"", "x", ""}},
        {"backslashes before no quote stay", "C:\\dir\\\\x", {"C:\\dir\\\\x"}},
        {"trailing backslash", "C:\\dir\\ x", {"C:\\dir\\", "x"}},
        {"escaped quote", "a\\\"b", {"a\"b"}},
        {"two backslashes then a quote", "\"a\\\\\" b", {"a\\", "b"}},
        {"three backslashes then a quote", "a\\\\\\\"b", {"a\\\"b"}},
        {"doubled quote inside quotes", "\"a\"\"b\" c", {"a\"b", "c"}},
        {"quote never closed runs to the end", "\"a b", {"a b"}},
        {"a lone quote", "\"", {""}},
        {"bytes above 127 unchanged", "K\xc3\xb6ln \xe6\x97\xa5", {"K\xc3\xb6ln", "\xe6\x97\xa5"}},
        {"-J is an argument here", "-J-Xmx1m a", {"-J-Xmx1m", "a"}},
    };
    for (const SplitRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(split(row.arguments), row.expected);
    }
}

TEST(HandoverRules, RecordHoldsMagicDirectoryAndArguments)
{
    char text[256];
    TextBuilder record;
    builderInit(&record, text, sizeof text);
    buildHandoverRecord(&record, "C:\\Users\\ann", "a \"b c\"");
    static const char expected[] = "strix-second-start-1\0C:\\Users\\ann\0a\0b c";
    // The literal's own terminator ends the last field.
    EXPECT_EQ(std::string(text, record.length), std::string(expected, sizeof expected));
    EXPECT_FALSE(record.overflow);
}

TEST(HandoverRules, RecordNeverWritesPastItsBuffer)
{
    const char *arguments = "one \"two three\" \\\\\"four\\\"";
    char roomy[256];
    TextBuilder whole;
    builderInit(&whole, roomy, sizeof roomy);
    buildHandoverRecord(&whole, "D:\\", arguments);
    ASSERT_FALSE(whole.overflow);
    for (size_t cap = 1; cap <= whole.length + 2; cap++) {
        SCOPED_TRACE(cap);
        GuardedBuffer buffer(cap);
        TextBuilder record;
        builderInit(&record, buffer.data(), cap);
        buildHandoverRecord(&record, "D:\\", arguments);
        EXPECT_EQ(record.overflow, whole.length > cap - 1);
        EXPECT_LE(record.length, cap - 1);
        EXPECT_EQ(std::string(buffer.data(), record.length), std::string(roomy, record.length));
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(HandoverRules, FileNamesRoundTripAndStrangersAreRefused)
{
    char name[HANDOVER_NAME_CAPACITY];
    ASSERT_TRUE(handoverFileName(name, sizeof name, 0x01d9a1b2c3d4e5f6ull, true));
    EXPECT_STREQ(name, "01d9a1b2c3d4e5f6.start");
    uint64_t stamp = 0;
    bool complete = false;
    ASSERT_TRUE(parseHandoverFileName(name, &stamp, &complete));
    EXPECT_EQ(stamp, 0x01d9a1b2c3d4e5f6ull);
    EXPECT_TRUE(complete);
    ASSERT_TRUE(handoverFileName(name, sizeof name, 7, false));
    EXPECT_STREQ(name, "0000000000000007.part");
    ASSERT_TRUE(parseHandoverFileName(name, &stamp, &complete));
    EXPECT_EQ(stamp, 7u);
    EXPECT_FALSE(complete);

    const char *strangers[] = {
        "",
        "01d9a1b2c3d4e5f6",
        "01D9A1B2C3D4E5F6.start",
        "01d9a1b2c3d4e5f.start",
        "01d9a1b2c3d4e5f6a.start",
        "01d9a1b2c3d4e5f6.start.txt",
        "01d9a1b2c3d4e5f6.START",
        "01d9a1b2c3d4e5g6.start",
        "desktop.ini",
    };
    for (const char *stranger : strangers) {
        SCOPED_TRACE(stranger);
        EXPECT_FALSE(parseHandoverFileName(stranger, &stamp, &complete));
    }

    char tooSmall[HANDOVER_STAMP_DIGITS + 2];
    EXPECT_FALSE(handoverFileName(tooSmall, sizeof tooSmall, 1, true));
}

TEST(HandoverRules, StampsRiseAndOldOrSurplusRecordsGo)
{
    EXPECT_EQ(nextHandoverStamp(1000, 0), 1000u);
    EXPECT_EQ(nextHandoverStamp(1000, 999), 1000u);
    EXPECT_EQ(nextHandoverStamp(1000, 1000), 1001u);
    EXPECT_EQ(nextHandoverStamp(1000, 5000), 5001u);
    // Never past what a signed 64-bit reader takes, and never round to 0.
    EXPECT_EQ(nextHandoverStamp(1000, UINT64_MAX), HANDOVER_STAMP_LIMIT);
    EXPECT_EQ(nextHandoverStamp(1000, HANDOVER_STAMP_LIMIT), HANDOVER_STAMP_LIMIT);
    EXPECT_EQ(nextHandoverStamp(1000, HANDOVER_STAMP_LIMIT - 1), HANDOVER_STAMP_LIMIT);
    EXPECT_EQ(nextHandoverStamp(UINT64_MAX, 0), HANDOVER_STAMP_LIMIT);

    const uint64_t now = 500 * HANDOVER_KEEP_TICKS;
    EXPECT_FALSE(handoverExpired(now, now));
    EXPECT_FALSE(handoverExpired(now - HANDOVER_KEEP_TICKS, now));
    EXPECT_TRUE(handoverExpired(now - HANDOVER_KEEP_TICKS - 1, now));
    EXPECT_FALSE(handoverExpired(now + 1, now));
    // A clock put back a little; a stamp further ahead was planted.
    EXPECT_FALSE(handoverExpired(now + HANDOVER_KEEP_TICKS, now));
    EXPECT_TRUE(handoverExpired(now + HANDOVER_KEEP_TICKS + 1, now));
    EXPECT_TRUE(handoverExpired(UINT64_MAX, now));
    EXPECT_TRUE(handoverExpired(UINT64_MAX, UINT64_MAX - HANDOVER_KEEP_TICKS - 1));
    EXPECT_TRUE(handoverExpired(0, UINT64_MAX));

    EXPECT_EQ(handoverSurplus(0), 0u);
    EXPECT_EQ(handoverSurplus(HANDOVER_KEEP_COUNT - 1), 0u);
    EXPECT_EQ(handoverSurplus(HANDOVER_KEEP_COUNT), 1u);
    EXPECT_EQ(handoverSurplus(HANDOVER_KEEP_COUNT + 10), 11u);
}

TEST(HandoverRules, FolderNamesAreFixedAndDistinct)
{
    char a[HANDOVER_FOLDER_NAME_CAPACITY], b[HANDOVER_FOLDER_NAME_CAPACITY];
    ASSERT_TRUE(handoverFolderName(a, sizeof a, "kestrel"));
    ASSERT_TRUE(handoverFolderName(b, sizeof b, "kestrem"));
    EXPECT_EQ(strlen(a), 2u + HANDOVER_STAMP_DIGITS);
    EXPECT_EQ(std::string(a, 2), "s-");
    EXPECT_STRNE(a, b);
    ASSERT_TRUE(handoverFolderName(b, sizeof b, "a:b*c?\"<>|/\\"));
    EXPECT_EQ(std::string(b).find_first_not_of("s-0123456789abcdef"), std::string::npos);
}

struct MarkRow {
    const char *name;
    std::string bytes;
    bool valid;
};

std::string mark(const std::string &id, const std::string &created)
{
    return std::string("strix-listener-1") + '\0' + id + '\0' + created + '\0';
}

TEST(HandoverRules, ListenerMarksAreReadWholeOrNotAtAll)
{
    const std::vector<MarkRow> rows = {
        {"a mark", mark("4660", "1767225600123"), true},
        {"the largest id", mark("4294967295", "1"), true},
        {"id 0", mark("0", "1767225600123"), false},
        {"an id past 32 bits", mark("4294967296", "1"), false},
        {"a sign", mark("+4660", "1"), false},
        {"a negative time", mark("4660", "-1"), false},
        {"an empty field", mark("", "1"), false},
        {"a number too long", mark("4660", "1234567890123456"), false},
        {"no last zero byte", mark("4660", "1").substr(0, mark("4660", "1").size() - 1), false},
        {"a field too many", mark("4660", "1") + "7" + '\0', false},
        {"another magic", "strix-listener-2" + mark("4660", "1").substr(16), false},
        {"nothing", "", false},
    };
    for (const MarkRow &row : rows) {
        SCOPED_TRACE(row.name);
        ListenerMark read = {0, 0};
        EXPECT_EQ(parseListenerMark(row.bytes.data(), row.bytes.size(), &read), row.valid);
    }
}

TEST(HandoverRules, AMarkNamesOneProcessByIdAndCreationTime)
{
    const std::string text = mark("4660", "1767225600123");
    ListenerMark read = {0, 0};
    ASSERT_TRUE(parseListenerMark(text.data(), text.size(), &read));
    // The same moment as a system time: 100 ns ticks since 1601.
    const uint64_t created = (1767225600123ull + 11644473600000ull) * 10000 + 9999;
    EXPECT_TRUE(listenerMarkNames(&read, 4660, created));
    EXPECT_TRUE(listenerMarkNames(&read, 4660, created - 9999));
    // Another id, or the id taken over by a later process.
    EXPECT_FALSE(listenerMarkNames(&read, 4661, created));
    EXPECT_FALSE(listenerMarkNames(&read, 4660, created + 1));
    EXPECT_FALSE(listenerMarkNames(&read, 4660, created - 10000));
}

} // namespace
