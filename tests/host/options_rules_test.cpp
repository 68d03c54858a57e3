// The VM options file: its lines, its variables and its refusals.
#include "process/options_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// A few variables, as a launcher's environment would hold them.
const std::map<std::string, std::string> environment = {
    {"HEAP", "512m"},   {"HOME", "C:\\Users\\Ann Lee"}, {"EMPTY", ""},
    {"QUOTED", "a\"b"}, {"DIR", "C:\\data\\"},
};

bool lookUp(TextBuilder *out, const char *name, size_t n, void *)
{
    auto found = environment.find(std::string(name, n));
    if (found == environment.end())
        return false;
    builderAppend(out, found->second.c_str());
    return true;
}

struct Appended {
    OptionsFileResult result;
    std::string line;
    bool overflow;
};

Appended appendFile(const std::string &file, size_t lineCapacity = 4096,
                    size_t scratchCapacity = 4096)
{
    std::vector<char> text(lineCapacity), scratch(scratchCapacity);
    TextBuilder line;
    builderInit(&line, text.data(), text.size());
    builderAppend(&line, "java");
    OptionsFileResult result = appendOptionsFile(&line, file.data(), file.size(), lookUp, nullptr,
                                                 scratch.data(), scratch.size());
    return {result, std::string(line.text, line.length), line.overflow};
}

TEST(AppendOptionsFile, LinesBecomeOptions)
{
    struct Row {
        const char *name;
        std::string file;
        const char *line; // after "java"
    };
    const std::vector<Row> rows = {
        {"empty file", "", "java"},
        {"LF lines", "-Xmx512m\n-Dx=1\n", "java -Xmx512m -Dx=1"},
        {"CR LF lines", "-Xmx512m\r\n-Dx=1\r\n", "java -Xmx512m -Dx=1"},
        {"no end on the last line", "-Xmx512m\n-Dx=1", "java -Xmx512m -Dx=1"},
        {"a CR ends the last line", "-Dx=1\r", "java -Dx=1"},
        {"blanks and tabs trimmed", " \t-Xmx512m \t\r\n", "java -Xmx512m"},
        {"empty and blank lines", "\n\r\n  \n\t\n-Dx=1\n\n", "java -Dx=1"},
        {"comments", "# heap\n-Xmx1g\n  # indented\n#-Dno=1\n", "java -Xmx1g"},
        {"a # inside stays", "-Dx=a#b\n", "java -Dx=a#b"},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF-Dx=1\n", "java -Dx=1"},
        {"CR lines", "-Xmx1g\r-Da=b\r", "java -Xmx1g -Da=b"},
        {"all three line ends at once", "-Da\r-Db\n-Dc\r\n\r\n-Dd", "java -Da -Db -Dc -Dd"},
        {"LF CR is two ends", "-Da\n\r-Db", "java -Da -Db"},
        {"a # after an option is part of it", "-Xmx1g # more memory\n",
         "java \"-Xmx1g # more memory\""},
        {"the VM's own options pass", "-Xmx1g\n-Dstrixy=1\n-Dx=-jar\n-mx64m\n--module-path=m\n",
         "java -Xmx1g -Dstrixy=1 -Dx=-jar -mx64m --module-path=m"},
        {"a variable", "-Xmx%HEAP%\n", "java -Xmx512m"},
        {"two variables", "-D%HEAP%=%HEAP%\n", "java -D512m=512m"},
        {"unset stays as written", "-Dx=%NOPE%\n", "java -Dx=%NOPE%"},
        {"%% is one %", "-Dp=100%%\n", "java -Dp=100%"},
        {"%%HEAP%% is not replaced", "-Dp=%%HEAP%%\n", "java -Dp=%HEAP%"},
        {"an unclosed % stays", "-Dp=50%HEAP\n", "java -Dp=50%HEAP"},
        {"the closing % is taken once", "-Dp=%HEAP%HEAP%\n", "java -Dp=512mHEAP%"},
        {"a blank quotes the option", "-Duser.home=%HOME%\n",
         "java \"-Duser.home=C:\\Users\\Ann Lee\""},
        {"a tab quotes it too", "-Dx=a\tb\n", "java \"-Dx=a\tb\""},
        {"inner blanks kept", "-Dx=a  b\n", "java \"-Dx=a  b\""},
        {"a trailing backslash in quotes is doubled", "-Dd=%DIR%x y\\\n",
         "java \"-Dd=C:\\data\\x y\\\\\""},
        {"unquoted backslashes stay single", "-Dd=%DIR%\n", "java -Dd=C:\\data\\"},
        {"a variable set to nothing passes nothing", "%EMPTY%\n-Dx=1\n", "java -Dx=1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Appended got = appendFile(row.file);
        EXPECT_EQ(got.result, OPTIONS_APPENDED);
        EXPECT_EQ(got.line, row.line);
        EXPECT_FALSE(got.overflow);
    }
}

TEST(AppendOptionsFile, RefusedFilesAppendNothing)
{
    const std::string longestLine = "-" + std::string(OPTIONS_LINE_LIMIT - 1, 'x');
    struct Row {
        const char *name;
        std::string file;
        OptionsFileResult result;
    };
    const std::vector<Row> rows = {
        {"a quote", "-Dx=1\n-Dy=\"a b\"\n", OPTIONS_QUOTE},
        {"a quote from a variable", "-Dx=%QUOTED%\n", OPTIONS_QUOTE},
        {"a quote in a comment is no option", "# say \"hi\"\n", OPTIONS_APPENDED},
        {"longest line", longestLine + "\n", OPTIONS_APPENDED},
        {"longest line with CR LF", longestLine + "\r\n", OPTIONS_APPENDED},
        {"longest line, last", longestLine, OPTIONS_APPENDED},
        {"one character more", longestLine + "x\n", OPTIONS_LINE_TOO_LONG},
        {"one more, a comment", "#" + longestLine + "\n", OPTIONS_LINE_TOO_LONG},
        {"one more, blanks", longestLine + " \r\n", OPTIONS_LINE_TOO_LONG},
        {"longest line with CR", longestLine + "\r", OPTIONS_APPENDED},
        {"two longest lines split by a CR", longestLine + "\r" + longestLine, OPTIONS_APPENDED},
        {"one more, CR", longestLine + "x\r-Dy", OPTIONS_LINE_TOO_LONG},
        {"a zero byte", std::string("-Dx=1\n-D\0y\n", 11), OPTIONS_NOT_TEXT},
        {"UTF-16", std::string("-\0X\0\n\0", 6), OPTIONS_NOT_TEXT},
        {"a mark on a later line", "-Dx=1\n\xEF\xBB\xBF-Dy\n", OPTIONS_NOT_TEXT},
        {"a second mark", "\xEF\xBB\xBF\xEF\xBB\xBF-Xmx1g\n", OPTIONS_NOT_TEXT},
        {"a mark inside a comment", "# \xEF\xBB\xBF\n", OPTIONS_NOT_TEXT},
        {"a mark in the last three bytes", "-Dx=1\n\xEF\xBB\xBF", OPTIONS_NOT_TEXT},
        {"a lone CR ends the line", "-Dx=a\rb\n", OPTIONS_NOT_AN_OPTION},
        {"no dash", "Xmx2g\n", OPTIONS_NOT_AN_OPTION},
        {"no dash after a good line", "-Xmx1g\nXmx2g\n", OPTIONS_NOT_AN_OPTION},
        {"no dash once replaced", "%HEAP%\n", OPTIONS_NOT_AN_OPTION},
        {"blanks from a variable are not trimmed", "%EMPTY% -Dx\n", OPTIONS_NOT_AN_OPTION},
        {"an argument file", "@more.txt\n", OPTIONS_NOT_AN_OPTION},
        {"a class name", "com.example.Evil\n", OPTIONS_NOT_AN_OPTION},
        {"a value on a line of its own", "-jar\nevil.jar\n", OPTIONS_CHOOSES_RUN},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Appended got = appendFile(row.file);
        EXPECT_EQ(got.result, row.result);
        if (row.result != OPTIONS_APPENDED) {
            EXPECT_EQ(got.line, "java");
        }
    }
}

// What would run another program than the build's, whatever the spelling
// the VM takes for it; and what the VM takes as other options stays.
TEST(OptionChoosesRun, TheOptionsThatPickTheProgram)
{
    const char *const chosen[] = {
        "-jar",
        "-jar evil.jar",
        "-cp",
        "-cp\tx",
        "-classpath",
        "--class-path",
        "--class-path=x.jar",
        "-m",
        "-m app/Main",
        "--module",
        "--module=app/Main",
        "-splash:",
        "-splash:evil.png",
        "-Dstrix.commFile=x",
        "-Dstrix.",
        // Another file of options, read by the VM itself, could bring in any
        // of the above.
        "-XX:VMOptionsFile=more.txt",
        "-XX:Flags=.hotspotrc",
        // These end the VM before the application runs.
        "-version",
        "--version",
        "--dry-run",
        "-?",
        "-h",
        "-help",
        "--help",
        "-X",
        "--help-extra",
        "--list-modules",
        "--validate-modules",
        "-d app",
        "--describe-module=app",
    };
    for (const char *option : chosen) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(optionChoosesRun(option, strlen(option)));
        Appended got = appendFile(std::string(option) + "\n");
        EXPECT_EQ(got.result, OPTIONS_CHOOSES_RUN);
    }
    const char *const others[] = {
        "-jarx",
        "-cpu",
        "-classpath2",
        "--class-paths",
        "-mx64m",
        "--module-path",
        "--module-path=m",
        "-splash",
        "-Dstrix",
        "-DSTRIX.x=1",
        "-Dstrixy.a=1",
        "-Dx=-jar",
        // What instruments or opens the application still runs it.
        "-javaagent:agent.jar",
        "-agentlib:jdwp=transport=dt_socket",
        "-agentpath:a.dll",
        "--add-opens=java.base/java.lang=ALL-UNNAMED",
        "--add-opens",
        "--add-exports=a/b=c",
        // Close relatives that run the application as well.
        "-showversion",
        "--show-version",
        "-Xmx64m",
        "-Xshare:auto",
        "-d32",
        "-XX:+UseG1GC",
        "-XX:+PrintFlagsFinal",
        "-versionx",
        "-helpful",
        "-Dx=-version",
    };
    for (const char *option : others) {
        SCOPED_TRACE(option);
        EXPECT_FALSE(optionChoosesRun(option, strlen(option)));
    }
}

TEST(AppendOptionsFile, ByteOrderMarkAtTheStartOnly)
{
    EXPECT_TRUE(startsWithByteOrderMark("\xEF\xBB\xBF", 3));
    EXPECT_TRUE(startsWithByteOrderMark("\xEF\xBB\xBF-X", 5));
    EXPECT_FALSE(startsWithByteOrderMark("\xEF\xBB", 2));
    EXPECT_FALSE(startsWithByteOrderMark("-X\xEF\xBB\xBF", 5));
}

TEST(AppendOptionsFile, FileLimitExactFitAndOneByteOver)
{
    std::string file;
    while (file.size() < OPTIONS_FILE_LIMIT)
        file += "-Dk=0123456789\n";
    file.resize(OPTIONS_FILE_LIMIT);
    file.back() = '\n';
    Appended fits = appendFile(file, 32768);
    EXPECT_EQ(fits.result, OPTIONS_APPENDED);
    EXPECT_FALSE(fits.overflow);
    Appended over = appendFile(file + "x", 32768);
    EXPECT_EQ(over.result, OPTIONS_FILE_TOO_LONG);
    EXPECT_EQ(over.line, "java");
}

TEST(AppendOptionsFile, SmallLineIsCutNeverOverrun)
{
    const std::string file = "-Xmx%HEAP%\n-Dh=%HOME%\n";
    const std::string full = " -Xmx512m \"-Dh=C:\\Users\\Ann Lee\"";
    for (size_t cap = 1; cap <= full.size() + 1; cap++) {
        SCOPED_TRACE(cap);
        GuardedBuffer buffer(cap);
        std::vector<char> scratch(64);
        TextBuilder line;
        builderInit(&line, buffer.data(), cap);
        EXPECT_EQ(appendOptionsFile(&line, file.data(), file.size(), lookUp, nullptr,
                                    scratch.data(), scratch.size()),
                  OPTIONS_APPENDED);
        EXPECT_EQ(buffer.text(), full.substr(0, cap - 1));
        EXPECT_EQ(line.overflow, full.size() > cap - 1);
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(AppendOptionsFile, OptionBeyondTheScratchOverflowsTheLine)
{
    // "-Dh=C:\Users\Ann Lee" is 20 characters.
    for (size_t scratch : {20u, 21u}) {
        SCOPED_TRACE(scratch);
        Appended got = appendFile("-Dh=%HOME%\n-Dx=1\n", 4096, scratch);
        EXPECT_EQ(got.result, OPTIONS_APPENDED);
        EXPECT_EQ(got.overflow, scratch == 20);
        EXPECT_EQ(got.line.find("-Dx=1") != std::string::npos, true);
    }
}

TEST(ExpandOptionLine, ExactFitAndOneByteOver)
{
    const std::string line = "a%HEAP%b";
    const std::string expanded = "a512mb";
    for (size_t cap : {expanded.size() + 1, expanded.size()}) {
        SCOPED_TRACE(cap);
        GuardedBuffer out(cap);
        TextBuilder builder;
        builderInit(&builder, out.data(), cap);
        expandOptionLine(&builder, line.data(), line.size(), lookUp, nullptr);
        EXPECT_EQ(builder.overflow, cap == expanded.size());
        EXPECT_EQ(out.text(), expanded.substr(0, cap - 1));
        EXPECT_TRUE(out.guardIntact());
    }
}

} // namespace
