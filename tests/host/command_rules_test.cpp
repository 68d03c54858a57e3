// The -J routing, the classpath entries and join, the launcher's placeholders.
#include "process/command_rules.h"

#include "guarded_buffer.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace
{

struct RouteRow {
    const char *name;
    const char *tail;
    bool ok;
    const char *routed;          // appended to the line, when ok
    const char *applicationPart; // when ok
};

TEST(RouteVmArguments, RoutesLeadingDashJArguments)
{
    const std::vector<RouteRow> rows = {
        {"two arguments, one quoted", "-J-Xmx256m -J-Dx=\"a b\" data.txt", true,
         " -Xmx256m -Dx=\"a b\"", "data.txt"},
        {"application argument first", "data.txt -J-Xmx256m", true, "", "data.txt -J-Xmx256m"},
        {"two blanks after", "-J-Xmx256m  data.txt", true, " -Xmx256m", " data.txt"},
        {"lower-case j", "-j-Xmx256m", true, "", "-j-Xmx256m"},
        {"blank right after -J", "-J -Xmx256m", false, nullptr, nullptr},
        {"blank after a routed one", "-J-Xmx1m -J -Xmx2m", false, nullptr, nullptr},
        {"double quote never closed", "-J-Dx=\"a b", false, nullptr, nullptr},
        {"apostrophe never closed", "-J-Dx='a b", false, nullptr, nullptr},
        {"apostrophes", "-J-Dx='a b'", true, " -Dx='a b'", ""},
        {"apostrophe inside double quotes", "-J-Dx=\"it's\" y", true, " -Dx=\"it's\"", "y"},
        {"text after the closing quote", "-J-Dx=\"a b\"c d", true, " -Dx=\"a b\"", "c d"},
        {"quoted then another", "-J-Dx=\"a\" -J-Dy=1 z", true, " -Dx=\"a\" -Dy=1", "z"},
        {"quote after the blank", "-J-Xmx1m \"a b\"", true, " -Xmx1m", "\"a b\""},
        {"lone -J at the end", "-J", true, " ", ""},
        {"tab is no separator", "-J-Xmx256m\tdata.txt", true, " -Xmx256m\tdata.txt", ""},
        {"empty tail", "", true, "", ""},
        {"last one ends the tail", "-J-Xms8m -J-Xmx256m", true, " -Xms8m -Xmx256m", ""},
    };
    for (const RouteRow &row : rows) {
        SCOPED_TRACE(row.name);
        char text[256];
        TextBuilder line;
        builderInit(&line, text, sizeof text);
        builderAppend(&line, "javaw");
        const char *applicationPart = nullptr;
        bool ok = routeVmArguments(&line, row.tail, &applicationPart);
        ASSERT_EQ(ok, row.ok);
        if (!ok)
            continue;
        EXPECT_EQ(std::string(text), std::string("javaw") + row.routed);
        EXPECT_FALSE(line.overflow);
        ASSERT_NE(applicationPart, nullptr);
        EXPECT_STREQ(applicationPart, row.applicationPart);
        EXPECT_EQ(applicationPart, row.tail + strlen(row.tail) - strlen(row.applicationPart));
    }
}

TEST(RouteVmArguments, SmallLineIsCutNeverOverrun)
{
    const char *tail = "-J-Xmx256m -J-Dx=\"a b\" -J-Dy='c d' data.txt";
    const std::string full = " -Xmx256m -Dx=\"a b\" -Dy='c d'";
    for (size_t cap = 1; cap <= full.size() + 1; cap++) {
        SCOPED_TRACE(cap);
        GuardedBuffer buffer(cap);
        TextBuilder line;
        builderInit(&line, buffer.data(), cap);
        const char *applicationPart = nullptr;
        ASSERT_TRUE(routeVmArguments(&line, tail, &applicationPart));
        EXPECT_STREQ(applicationPart, "data.txt");
        EXPECT_EQ(buffer.text(), full.substr(0, cap - 1));
        EXPECT_EQ(line.overflow, full.size() > cap - 1);
        EXPECT_TRUE(buffer.terminated());
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(CopyQuotedVmArgument, CopiesThroughTheClosingQuote)
{
    struct Row {
        const char *argument; // starts at the argument, quote at index 4
        const char *rest;     // where routing goes on; null when never closed
        const char *appended;
    };
    const std::vector<Row> rows = {
        {"-Dx=\"a b\" next", "next", " -Dx=\"a b\""},
        {"-Dx=\"a b\"  next", " next", " -Dx=\"a b\""},
        {"-Dx=\"a b\"tail", "tail", " -Dx=\"a b\""},
        {"-Dx=\"\"", "", " -Dx=\"\""},
        {"-Dx=\"a b", nullptr, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.argument);
        char text[64];
        TextBuilder line;
        builderInit(&line, text, sizeof text);
        const char *rest = copyQuotedVmArgument(&line, row.argument + 4, row.argument, '"');
        if (row.rest) {
            EXPECT_STREQ(rest, row.rest);
        } else {
            EXPECT_EQ(rest, nullptr);
        }
        EXPECT_STREQ(text, row.appended);
    }
}

TEST(ParseClasspathEntry, KindFlagAndOperand)
{
    struct Row {
        const char *entry;
        size_t length;
        bool ok;
        ClasspathKind kind;
        bool required;
        const char *operand;
    };
    const std::vector<Row> rows = {
        {"D0lib", 5, true, CLASSPATH_FOLDER, false, "lib"},
        {"D1missing", 9, true, CLASSPATH_FOLDER, true, "missing"},
        {"Dxlib", 5, true, CLASSPATH_FOLDER, false, "lib"},
        {"EFOO", 4, true, CLASSPATH_VARIABLE, false, "OO"},
        {"d0lib", 5, true, CLASSPATH_UNKNOWN, false, "lib"},
        {"A1", 2, true, CLASSPATH_ARCHIVE, true, ""},
        {"S1lib", 5, true, CLASSPATH_ARCHIVES_OF_FOLDER, true, "lib"},
        {"X1", 2, true, CLASSPATH_SELF, true, ""},
        {"D0lib;E1X", 5, true, CLASSPATH_FOLDER, false, "lib"},
        {"D", 1, false, CLASSPATH_UNKNOWN, false, nullptr},
        {"D0lib", 1, false, CLASSPATH_UNKNOWN, false, nullptr},
        {"", 0, false, CLASSPATH_UNKNOWN, false, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.entry, row.length));
        ClasspathEntry entry = {};
        ASSERT_EQ(parseClasspathEntry(row.entry, row.length, &entry), row.ok);
        if (!row.ok)
            continue;
        EXPECT_EQ(entry.kind, row.kind);
        EXPECT_EQ(entry.required, row.required);
        EXPECT_EQ(entry.operand, row.entry + 2);
        EXPECT_EQ(std::string(entry.operand, entry.operandLength), row.operand);
    }
}

TEST(ArchivePattern, JoinsDirectoryAndExtension)
{
    struct Row {
        const char *directory;
        const char *extension;
        const char *pattern;
    };
    const std::vector<Row> rows = {
        {"c:\\x", "jar", "c:\\x\\*.jar"},
        {"c:\\x", ".zip", "c:\\x\\*.zip"},
        {"c:\\my libs", "jar", "c:\\my libs\\*.jar"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pattern);
        char out[64];
        EXPECT_TRUE(archivePattern(out, sizeof out, row.directory, row.extension));
        EXPECT_STREQ(out, row.pattern);
    }
}

TEST(ArchivePattern, ExactFitAndOneByteOver)
{
    const std::string pattern = "c:\\x\\*.jar";
    {
        GuardedBuffer out(pattern.size() + 1);
        EXPECT_TRUE(archivePattern(out.data(), out.capacity(), "c:\\x", "jar"));
        EXPECT_EQ(out.text(), pattern);
        EXPECT_TRUE(out.guardIntact());
    }
    {
        GuardedBuffer out(pattern.size());
        EXPECT_FALSE(archivePattern(out.data(), out.capacity(), "c:\\x", "jar"));
        EXPECT_TRUE(out.terminated());
        EXPECT_TRUE(out.guardIntact());
    }
}

// Java reads an empty classpath element, a trailing one included, as its
// current directory, so the joined text must never hold one.
TEST(ClasspathJoin, NoEmptyElementAndNoTrailingSeparator)
{
    struct Piece {
        bool list; // a variable's value rather than one element
        const char *text;
    };
    struct Row {
        const char *name;
        std::vector<Piece> pieces;
        const char *joined;
    };
    const std::vector<Row> rows = {
        {"nothing", {}, ""},
        {"one element", {{false, "c:\\app\\lib"}}, "c:\\app\\lib"},
        {"elements", {{false, "a"}, {false, "b"}, {false, "c"}}, "a;b;c"},
        {"empty elements add nothing",
         {{false, ""}, {false, "a"}, {false, ""}, {false, "b"}},
         "a;b"},
        {"only empty elements", {{false, ""}, {false, ""}}, ""},
        {"value keeps its inner separators", {{true, "a;b"}}, "a;b"},
        {"value loses a trailing separator", {{true, "a;b;"}}, "a;b"},
        {"value's empty elements dropped", {{true, ";a;;b;;"}}, "a;b"},
        {"value of separators only", {{false, "x"}, {true, ";;"}, {false, "y"}}, "x;y"},
        {"values and elements",
         {{true, "C:\\Mixed\\Case;x"}, {true, "y;"}, {false, "z"}},
         "C:\\Mixed\\Case;x;y;z"},
        {"blanks are kept", {{false, " "}, {true, "a b; c"}}, " ;a b; c"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        GuardedBuffer buffer(256);
        TextBuilder line;
        builderInit(&line, buffer.data(), buffer.capacity());
        builderAppend(&line, "-classpath \"");
        ClasspathJoin join;
        classpathBegin(&join, &line);
        for (const Piece &piece : row.pieces) {
            if (piece.list)
                classpathAddList(&join, piece.text);
            else
                classpathAdd(&join, piece.text, strlen(piece.text));
        }
        EXPECT_EQ(buffer.text(), std::string("-classpath \"") + row.joined);
        EXPECT_FALSE(line.overflow);
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(ClasspathJoin, CutIsAnOverflowWithinTheBuffer)
{
    GuardedBuffer buffer(6);
    TextBuilder line;
    builderInit(&line, buffer.data(), buffer.capacity());
    ClasspathJoin join;
    classpathBegin(&join, &line);
    classpathAddList(&join, "abc;def");
    EXPECT_EQ(buffer.text(), "abc;d");
    EXPECT_TRUE(line.overflow);
    EXPECT_TRUE(buffer.guardIntact());
}

TEST(LauncherPlaceholders, NamesInAnyCase)
{
    const LauncherPlaceholders values = {"C:\\Apps", "C:\\Apps\\App.exe"};
    struct Row {
        const char *text;
        const char *expected;
    };
    const Row rows[] = {
        {"%EXEDIR%\\lib", "C:\\Apps\\lib"},
        {"%exedir%\\lib", "C:\\Apps\\lib"},
        {"%ExeDir%;%exefile%", "C:\\Apps;C:\\Apps\\App.exe"},
        {"%EXEDIRX%", "%EXEDIRX%"},
        {"%EXEDI%", "%EXEDI%"},
        {"%HOME%", "%HOME%"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        char out[256];
        TextBuilder line;
        builderInit(&line, out, sizeof out);
        appendWithLauncherPlaceholders(&line, row.text, &values);
        EXPECT_STREQ(out, row.expected);
    }
}

} // namespace
