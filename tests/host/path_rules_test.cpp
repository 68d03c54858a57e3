// Path text rules: which paths are relative, the program name, the folder part.
#include "files/path_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks the path rules with one table of inputs and expected answers for each rule, where
// SCOPED_TRACE names the row that fails. Functions that write text get a GuardedBuffer of a stated
// capacity, so a write beyond it shows in guardIntact. The tests share no state and can run in any
// order.
TEST(IsRelativePath, OnlyDriveRootAndUncAreAbsolute)
{
    struct Row {
        const char *path;
        bool relative;
    };
    // A drive path needs the colon and the backslash straight after the first character, which
    // need not be a letter ("?:\lib" is absolute). One leading quote is skipped, closed or not.
    // Two backslashes with nothing after them still count as relative, and so does a path behind a
    // blank.
    const std::vector<Row> rows = {
        {"C:\\Apps", false},
        {"\\\\server\\share\\lib", false},
        {"\"C:\\Apps\"", false},
        {"\"\\\\server\\share\"", false},
        {"x:\\", false},
        {"\"x:\\", false},
        {"?:\\lib", false},
        {"C:", true},
        {"C:lib", true},
        {"C:/Apps", true},
        {"//server/share", true},
        {"\\lib", true},
        {".\\.\\lib", true},
        {"lib\\a.jar", true},
        {"\"", true},
        {"\"C:", true},
        {"\\\\", true},
        {"\"\\\\", true},
        {"\"lib\\a.jar\"", true},
        {"", true},
        {"ab", true},
        {" C:\\Apps", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(isRelativePath(row.path), row.relative);
    }
}

TEST(ProgramNameOf, ReadsTheHeadOfTheCommandLine)
{
    struct Row {
        const char *name;
        const char *commandLine;
        size_t cap;
        bool ok;
        const char *program; // checked when ok
    };
    // A quoted name runs to the next quote, an unquoted one to the first blank or the end. The
    // capacity includes the terminating zero: "abcd" needs 5 bytes, so "abcde" in 5 is refused.
    const std::vector<Row> rows = {
        {"quoted", "\"C:\\My Apps\\demo.exe\" -J-Xmx64m", 64, true, "C:\\My Apps\\demo.exe"},
        {"quoted alone", "\"C:\\a b\\x.exe\"", 64, true, "C:\\a b\\x.exe"},
        {"quoted empty", "\"\" arg", 64, true, ""},
        {"unquoted", "C:\\Apps\\demo.exe arg two", 64, true, "C:\\Apps\\demo.exe"},
        {"unquoted alone", "demo.exe", 64, true, "demo.exe"},
        {"a tab does not end it", "demo.exe\targ more", 64, true, "demo.exe\targ"},
        {"quote never closed", "\"C:\\a b\\x.exe arg", 64, false, nullptr},
        {"exact fit", "\"abcd\" x", 5, true, "abcd"},
        {"one byte over", "\"abcde\" x", 5, false, nullptr},
        {"unquoted exact fit", "abcd x", 5, true, "abcd"},
        {"unquoted one byte over", "abcde x", 5, false, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        GuardedBuffer out(row.cap);
        EXPECT_EQ(programNameOf(row.commandLine, out.data(), row.cap), row.ok);
        // A refused row has a null program, which must not reach the comparison. Only the guard is
        // checked for it.
        if (row.ok) {
            EXPECT_EQ(out.text(), row.program);
        }
        EXPECT_TRUE(out.guardIntact());
    }
}

TEST(DirectoryPartLength, EndsAtTheLastBackslash)
{
    struct Row {
        const char *path;
        size_t length;
    };
    // The length includes the backslash itself: "C:\" and "Apps\" make 8. Zero means the path has
    // no folder part, and forward slashes do not make one.
    const std::vector<Row> rows = {
        {"C:\\Apps\\demo.exe", 8},
        {"C:\\Apps\\", 8},
        {"\\\\server\\share\\demo.exe", 15},
        {"\\", 1},
        {"demo.exe", 0},
        {"", 0},
        {"C:/Apps/demo.exe", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(directoryPartLength(row.path), row.length);
    }
}

// The folder outside the code page: its short name where the volume makes
// them, else the text with question marks, which names nothing (Wine always
// makes short names, so only this test reaches that branch).
TEST(ChooseAnsiPath, LongThenShortThenNothing)
{
    struct Row {
        bool longFits, shortExists, shortFits;
        AnsiPathChoice choice;
    };
    // The long name wins whenever it fits, even if a short one would do. A short name that exists
    // but does not fit is no help, so the last row ends unnamed.
    const Row rows[] = {
        {true, false, false, ANSI_PATH_LONG},    {true, true, true, ANSI_PATH_LONG},
        {false, true, true, ANSI_PATH_SHORT},    {false, false, false, ANSI_PATH_UNNAMED},
        {false, true, false, ANSI_PATH_UNNAMED},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.longFits << row.shortExists << row.shortFits);
        EXPECT_EQ(chooseAnsiPath(row.longFits, row.shortExists, row.shortFits), row.choice);
    }
}

TEST(ListedNameOf, TheShortNameOnlyForALongNameTheCodePageLacks)
{
    EXPECT_STREQ(listedNameOf("lib.jar", ""), "lib.jar");
    EXPECT_STREQ(listedNameOf("library.jar", "LIBRAR~1.JAR"), "library.jar");
    // A Windows file name cannot contain a question mark, so one here shows that a character was
    // lost in conversion. Without a short name the damaged text is still returned, as the next
    // check shows.
    EXPECT_STREQ(listedNameOf("??????.jar", "3F7A~1.JAR"), "3F7A~1.JAR");
    EXPECT_STREQ(listedNameOf("??????.jar", ""), "??????.jar");
}

} // namespace

TEST(ReplaceFolder, OnlyAPathInsideTheFolder)
{
    const char *system = "C:\\Windows\\system32";
    const char *native = "C:\\Windows\\Sysnative";
    const struct {
        const char *path;
        // The match ignores case, and the result takes the new folder's spelling with the rest of
        // the path unchanged. A backslash must follow the folder, so "system32x" and the bare
        // folder are not inside it.
        const char *out; // null: not inside
    } rows[] = {
        {"c:\\windows\\system32\\java.exe", "C:\\Windows\\Sysnative\\java.exe"},
        {"C:\\WINDOWS\\SYSTEM32\\bin\\java.exe", "C:\\Windows\\Sysnative\\bin\\java.exe"},
        {"c:\\windows\\system32x\\java.exe", nullptr},
        {"c:\\windows\\system32", nullptr},
        {"c:\\windows\\system32\\", "C:\\Windows\\Sysnative\\"},
        {"c:\\windows\\syswow64\\java.exe", nullptr},
        {"d:\\windows\\system32\\java.exe", nullptr},
        {"", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        char out[64] = "unchanged";
        ASSERT_EQ(replaceFolder(row.path, system, native, out, sizeof out), row.out != nullptr);
        if (row.out) {
            EXPECT_STREQ(out, row.out);
        }
    }
    // Every path begins with the empty text, so an empty folder has to be refused explicitly.
    EXPECT_FALSE(replaceFolder("c:\\x\\y", "", "d:", nullptr, 0)) << "an empty folder";
    const std::string whole = "C:\\Windows\\Sysnative\\java.exe";
    // The result has 29 characters: 30 bytes hold it with its zero, while 29 hold the characters
    // but not the zero, which must count as a failure.
    GuardedBuffer exact(whole.size() + 1), short_(whole.size());
    EXPECT_TRUE(replaceFolder("c:\\windows\\system32\\java.exe", system, native, exact.data(),
                              exact.capacity()));
    EXPECT_EQ(exact.text(), whole);
    EXPECT_FALSE(replaceFolder("c:\\windows\\system32\\java.exe", system, native, short_.data(),
                               short_.capacity()));
    EXPECT_TRUE(exact.guardIntact() && short_.guardIntact());
}
