// [version] language and trademarks: written where Explorer reads them and
// shown back.
#include "kit_support.h"

#include "pe_resources.h"
#include "version_info.h"

namespace
{

class VersionKeysTest : public KitTest
{
};

TEST_F(VersionKeysTest, LanguageNamesTheTableAndTheTranslation)
{
    writeText(path("v.ini"), "[launcher]\nmainClass = org.example.Main\n"
                             "[version]\nproductName = Kestrel\ntrademarks = Kestrel(TM)\n"
                             "language = 0C0a\n");
    CliResult r =
        runCli({"build", path("v.ini"), "-o", path("v.exe"), "--base", STRIX_BASE_LAUNCHER});
    ASSERT_EQ(r.code, 0) << r.err;
    Bytes exe;
    readFile(path("v.exe"), exe);
    PeFile pe;
    std::vector<Resource> resources;
    std::string why;
    ASSERT_TRUE(readPe(exe, pe, resources, why)) << why;
    const Resource *version = findResource(resources, resId(RT_VERSION_ID), resId(1));
    ASSERT_NE(version, nullptr);
    std::u16string table = u"0c0a04b0";
    Bytes name;
    putUtf16z(name, table);
    EXPECT_NE(std::search(version->data.begin(), version->data.end(), name.begin(), name.end()),
              version->data.end());
    // Translation: the language, then the Unicode code page.
    const uint8_t translation[] = {0x0A, 0x0C, 0xB0, 0x04};
    EXPECT_TRUE(std::equal(translation, translation + 4, version->data.end() - 4));
    CliResult shown = runCli({"show", path("v.exe")});
    EXPECT_NE(shown.out.find("\ntrademarks = Kestrel(TM)\nlanguage = 0c0a\n"), std::string::npos)
        << shown.out;

    for (const char *bad : {"409", "04090", "en-US"}) {
        SCOPED_TRACE(bad);
        writeText(path("bad.ini"), std::string("[launcher]\nmainClass = org.example.Main\n"
                                               "[version]\nlanguage = ") +
                                       bad + "\n");
        CliResult refused = runCli(
            {"build", path("bad.ini"), "-o", path("bad.exe"), "--base", STRIX_BASE_LAUNCHER});
        EXPECT_EQ(refused.code, 2);
        EXPECT_NE(refused.err.find("four hexadecimal digits"), std::string::npos) << refused.err;
    }
}

} // namespace
