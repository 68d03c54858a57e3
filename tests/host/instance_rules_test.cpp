// The single-instance name of an executable and an item, as the Wine tests compute it too.
#include "process/instance_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::u16string units(const char16_t *text)
{
    return std::u16string(text);
}

uint64_t hashOf(const std::u16string &item, const std::u16string &path)
{
    return instanceNameHash((const uint16_t *)item.data(), item.size(),
                            (const uint16_t *)path.data(), path.size());
}

// The values the Wine tests compute on their own (tests/wine/test_peers.py),
// so the two readings of the rule cannot drift apart.
TEST(InstanceNameHash, KnownValues)
{
    struct Row {
        const char16_t *item;
        const char16_t *path;
        uint64_t hash;
    };
    const Row rows[] = {
        {u"Editor", u"c:\\apps\\editor\\editor.exe", 0x84050fc87f7f2ffdull},
        {u"Editor", u"c:\\apps\\notes\\editor.exe", 0x69fc6c858f068cffull},
        {u"", u"", 0x08328807b4eb6fedull},
        {u"\u042f\u0432\u0430",
         u"c:\\\u043f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b\\\u044f\u0432\u0430.exe",
         0x3ef4855f155a91efull},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        const Row &row = rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(hashOf(units(row.item), units(row.path)), row.hash);
    }
}

TEST(InstanceNameHash, TheSeparatorKeepsItemAndPathApart)
{
    EXPECT_NE(hashOf(u"ab", u"c"), hashOf(u"a", u"bc"));
}

TEST(InstanceObjectName, SixteenDigitsAfterThePrefix)
{
    char out[64];
    ASSERT_TRUE(instanceObjectName(out, sizeof out, "Local\\x.", 0x00ab0000000000ffull));
    EXPECT_STREQ(out, "Local\\x.00ab0000000000ff");
}

TEST(InstanceObjectName, ExactFitAndOneByteShort)
{
    const size_t needed = sizeof "p." - 1 + 16 + 1;
    for (size_t cap = 1; cap <= needed; cap++) {
        SCOPED_TRACE(cap);
        GuardedBuffer buffer(cap);
        EXPECT_EQ(instanceObjectName(buffer.data(), cap, "p.", 1), cap == needed);
        EXPECT_TRUE(buffer.guardIntact());
        EXPECT_LT(strlen(buffer.data()), cap);
    }
}

} // namespace
