// Which items are read whole: the one policy, by kind.
#include <gtest/gtest.h>

#include <string.h>

#include "base/item_rules.h"

// An item of these keys whose text were cut would mean something else
// (another list, path, class, argument, name or page), so the start refuses
// one that does not fit; texts only shown are cut instead.
TEST(ItemRulesTest, ItemsThatMustNotBeCutAreReadWhole)
{
    const struct {
        unsigned id;
        bool whole;
    } cases[] = {
        {ITEM_CLASSPATH, true},
        {ITEM_JVM_SEARCH_SEQUENCE, true},
        {ITEM_MAIN_CLASS, true},
        {ITEM_VM_PARAMETERS, true},
        {ITEM_APP_ARGUMENTS, true},
        {ITEM_STDERR_FILE, true},
        {ITEM_STDOUT_FILE, true},
        {ITEM_WORKING_DIRECTORY, true},
        {ITEM_VM_OPTIONS_FILE, true},
        {ITEM_SINGLE_INSTANCE, true},
        {ITEM_SINGLE_INSTANCE_WINDOW, true},
        {ITEM_JAVA_DOWNLOAD_URL, true},
        {ITEM_SUPPORT_URL, true},
        {ITEM_APP_NAME, false},
        {ITEM_STATUS_TEXT, false},
        {ITEM_VERSION_TEXT, false},
        {ITEM_STATUS_FONT_NAME, false},
        {ITEM_MIN_JAVA_VERSION, false},
        {ITEM_SPLASH_WIDTH, false},
    };
    for (const auto &c : cases) {
        const ConfigItemRow *row = configItemRow(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        SCOPED_TRACE(row->key);
        EXPECT_EQ(kindIsReadWhole(row->kind), c.whole);
    }
    EXPECT_EQ(configItemRow(MSG_ERROR_TITLE), nullptr);
}

TEST(ItemRulesTest, TextFitsWithItsTerminator)
{
    EXPECT_TRUE(textFitsCapacity(2047, 2048));
    EXPECT_FALSE(textFitsCapacity(2048, 2048));
    EXPECT_TRUE(textFitsCapacity(0, 1));
    EXPECT_FALSE(textFitsCapacity(1, 1));
    EXPECT_FALSE(textFitsCapacity(0, 0));
}
