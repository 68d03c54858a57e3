// The kit and the built launcher agree on the table of items and messages:
// the launcher's string table holds the default texts the kit knows, every
// string in it is an item or a message the kit knows, its values pass the
// kit's rules, and its dialog and pictures have the names the kit writes.
#include "kit_support.h"

#include "config.h"
#include "kit.h"
#include "pe_resources.h"
#include "resource_formats.h"

namespace
{

class LauncherTableTest : public KitTest
{
  protected:
    void SetUp() override
    {
        KitTest::SetUp();
        std::string why;
        ASSERT_TRUE(readPe(baseLauncher(), pe, resources, why)) << why;
        ASSERT_TRUE(readStringTable(resources, texts, why)) << why;
    }
    PeFile pe;
    std::vector<Resource> resources;
    StringMap texts;
};

const MessageRow *messageRow(unsigned id)
{
    for (const MessageRow &row : messageRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

TEST_F(LauncherTableTest, EveryMessageHasTheLaunchersDefaultText)
{
    for (const MessageRow &row : messageRows) {
        SCOPED_TRACE(testing::Message() << row.id << " " << row.key);
        ASSERT_EQ(texts.count(row.id), 1u) << "the launcher lacks the message";
        EXPECT_EQ(utf16ToUtf8(texts[row.id]), row.defaultText);
    }
}

TEST_F(LauncherTableTest, EveryStringOfTheLauncherIsAnItemOrAMessageOfTheKit)
{
    size_t items = 0;
    for (const auto &entry : texts) {
        SCOPED_TRACE(testing::Message()
                     << "string " << entry.first << " = " << utf16ToUtf8(entry.second));
        const ConfigItemRow *item = itemRow(entry.first);
        EXPECT_TRUE(item || messageRow(entry.first)) << "the kit knows no such id";
        items += item != nullptr;
        if (item) {
            EXPECT_LE(entry.second.size(), rowTextLimit(item->capacity));
        }
    }
    EXPECT_GT(items, 0u);
}

// Each item passes the kit's rules for its kind: two items whose ids were
// swapped in the resource script would not (a colour where a size belongs).
TEST_F(LauncherTableTest, TheLaunchersItemsPassTheKitsRulesAndBuildBackTheSameTable)
{
    CliResult shown = runCli({"show", STRIX_BASE_LAUNCHER});
    ASSERT_EQ(shown.code, 0) << shown.err;
    writeText(path("shown.ini"), shown.out);
    CliResult built =
        runCli({"build", path("shown.ini"), "-o", path("out.exe"), "--base", STRIX_BASE_LAUNCHER});
    ASSERT_EQ(built.code, 0) << built.err;
    Bytes bytes;
    ASSERT_TRUE(readFile(path("out.exe"), bytes));
    PeFile again;
    std::vector<Resource> rebuilt;
    StringMap rebuiltTexts;
    std::string why;
    ASSERT_TRUE(readPe(bytes, again, rebuilt, why)) << why;
    ASSERT_TRUE(readStringTable(rebuilt, rebuiltTexts, why)) << why;
    EXPECT_TRUE(rebuiltTexts == texts);
}

TEST_F(LauncherTableTest, DialogLineAndPicturesHaveTheNamesTheKitWrites)
{
    const Resource *dialog = findResource(resources, resId(RT_DIALOG_ID), resId(IDD_ERROR_LOG));
    ASSERT_NE(dialog, nullptr);
    std::u16string line;
    std::string why;
    ASSERT_TRUE(dialogStaticText(dialog->data, line, why)) << why;
    ASSERT_EQ(texts.count(ITEM_APP_NAME), 1u);
    EXPECT_EQ(utf16ToUtf8(line), ERROR_LOG_INTRO + utf16ToUtf8(texts[ITEM_APP_NAME]) + ":");
    EXPECT_NE(findResource(resources, resId(RT_BITMAP_ID), resText(SPLASH_BITMAP_NAME)), nullptr);
    EXPECT_NE(findResource(resources, resId(RT_GROUP_ICON_ID), resText(SPLASH_ICON_NAME)), nullptr);
}

} // namespace
