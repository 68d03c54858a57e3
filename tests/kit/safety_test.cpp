// What the launcher would misread is refused when the launcher is built, with
// the line and a hint; what it would show differently is warned about; no
// input is ever harmed and an output is always whole.
#include "kit_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config.h"
#include "ini.h"
#include "kit.h"
#include "pe_resources.h"
#include "resource_formats.h"
#include "starter.h"

namespace
{

// One INI that the build must refuse, with the answer it must give. ini is a std::string because
// some cases hold NUL bytes, which a plain C string would cut short. words is a std::string too,
// since one case puts a message number into it at run time.
struct Refusal {
    // Set with __LINE__ in the table, so a failure in the shared loop names the row that caused
    // it.
    int sourceLine;
    std::string ini;
    int line; // 0: the problem names no line
    std::string words;
    const char *hint;
};

// 1,020 characters of two bytes each in UTF-8, then twelve of one.
const std::string longUtf8 = [] {
    // That makes 2040 + 12 = 2052 bytes but only 1032 characters, so a limit counted in characters
    // would let it through while one counted in bytes stops it. Cut to 2047 bytes it ends in "
    // --last", on a character boundary, and is the longest value allowed.
    std::string s;
    for (int i = 0; i < 1020; i++)
        s += "\xC3\xA9";
    return s + " --last-flag";
}();

// Fixture whose folder starts each test with the same five pictures. Tests that compare the whole
// folder list these names, so a picture added in SetUp must be added to those lists as well.
class SafetyTest : public KitTest
{
  protected:
    void SetUp() override
    {
        KitTest::SetUp();
        writeBytes(path("art.bmp"), makeBmp(40, 30));
        writeBytes(path("app.ico"), makeIco());
        // 4096 pixels a side is the limit. wide.bmp and tall.bmp each break it in one direction
        // only, so a check that looked at just the width or just the height would fail a case;
        // edge.bmp sits exactly on the limit and must pass.
        writeBytes(path("wide.bmp"), makeBmp(4097, 1));
        writeBytes(path("tall.bmp"), makeBmp(1, 4097));
        writeBytes(path("edge.bmp"), makeBmp(4096, 1));
    }

    // Writes ini over app.ini and builds from it, so a test has one current INI at a time and line
    // numbers in messages count from the start of the string passed in. Pictures named in the INI
    // without a folder are found beside app.ini.
    CliResult build(const std::string &ini, const std::string &out = "out.exe")
    {
        writeText(path("app.ini"), ini);
        return runCli({"build", path("app.ini"), "-o", path(out), "--base", STRIX_BASE_LAUNCHER});
    }

    // The text of a string of the built launcher, or "(none)".
    std::string builtText(uint16_t id, const std::string &out = "out.exe")
    {
        Bytes bytes;
        PeFile pe;
        std::vector<Resource> resources;
        StringMap texts;
        std::string why;
        if (!readFile(path(out), bytes) || !readPe(bytes, pe, resources, why) ||
            !readStringTable(resources, texts, why))
            return "(unreadable)";
        // The count comes first so that an absent string is told apart from one that is present
        // but empty.
        return texts.count(id) ? utf16ToUtf8(texts[id]) : "(none)";
    }
};

// An empty [splash] says that the base's pictures are kept on purpose. Without it the build warns,
// so cases that expect an empty standard error append this.
const std::string ok = "[splash]\n"; // a valid INI ends with this

// Whether text has a line that begins with start and holds words.
bool hasLine(const std::string &text, const std::string &start, const std::string &words)
{
    // Words and position must match on the same line: the right words under the wrong line number
    // do not count. For "ab\ncd" the loop looks at "ab", moves to 3, finds no further newline,
    // looks at "cd" and stops.
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // When there is no newline left, npos is passed on as the length, which substr takes as
        // "up to the end".
        std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        // The prefix is compared first; a line shorter than start fails there, so the search that
        // begins at start.size() runs only on lines long enough for it.
        if (line.compare(0, start.size(), start) == 0 &&
            line.find(words, start.size()) != std::string::npos)
            return true;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return false;
}

TEST_F(SafetyTest, WhatTheLauncherWouldMisreadIsRefusedWithItsLineAndAHint)
{
    const Refusal cases[] = {
        {__LINE__, "[launcher]\nmainClass = M\nclasspath = lib\\core.jar;lib\\ui.jar\n", 3,
         "classpath entry 'lib\\core.jar' has no kind letter", "A1.\\lib\\app.jar;S0.\\lib;"},
        {__LINE__, "[launcher]\nmainClass = M\nclasspath = X1.\\lib;\n", 3,
         "classpath entry 'X1.\\lib': X1 takes no path", "each entry is D (a folder)"},
        {__LINE__, "[launcher]\nmainClass = M\nclasspath = D0lib;X1;\n", 3,
         "classpath entry 'X1': the launcher would hold no jar (no jar = here, none in the base), "
         "so every start would end with message " +
             std::to_string(MSG_CLASSPATH_MISSING),
         "name the jar with jar = FILE in [launcher], or write X0"},
        {__LINE__, "[launcher]\nmainClass = M\nclasspath = D1.\\lib;D2.\\more;\n", 3,
         "'D2.\\more': the kind letter D must be followed by 1 (required) or 0", "each entry is D"},
        {__LINE__, "[launcher]\nmainClass = M\nclasspath = E\n", 3,
         "the kind letter E must be followed by 1", "each entry is D"},
        {__LINE__, "[launcher]\nmainClass = M\njvmSearchSequence = JAVA_HOME;\n", 3,
         "jvmSearchSequence entry 'JAVA_HOME' is not one the launcher knows",
         "write EJAVA_HOME for the variable JAVA_HOME"},
        {__LINE__, "[launcher]\nmainClass = M\njvmSearchSequence = EJAVA_HOME;SY;\n", 3,
         "entry 'SY' is not one", "entries are E<variable> (EJAVA_HOME), A<folder> or R<folder>"},
        {__LINE__, "[launcher]\nmainClass = M\njvmSearchSequence = E;\n", 3, "entry 'E' is not one",
         "entries are E<variable>"},
        {__LINE__, "[launcher]\nappName = A\n", 1, "[launcher] names no mainClass",
         "or write mainClass = with nothing after it"},
        {__LINE__, "[messages]\nnoJvm = x\n", 0, "no [launcher] with mainClass",
         "name the class whose main runs"},
        {__LINE__, "[launcher]\nmainClass = M\nminJavaVersion = 17\n", 3,
         "minJavaVersion = 17: without modernJava = 1 the launcher compares versions as text",
         "add modernJava = 1 to [launcher]"},
        {__LINE__, "[launcher]\nmainClass = M\nmodernJava = 0\nmaxJavaVersion = 2.0\n", 4,
         "maxJavaVersion = 2.0: without modernJava = 1", "add modernJava = 1"},
        {__LINE__, "[launcher]\nmainClass = M\n[messages]\nnoJvm = No \\q here\n", 4,
         "noJvm: unknown escape '\\q'", "the escapes are \\n, \\r, \\t and \\\\"},
        {__LINE__, "[launcher]\nmainClass = M\n[messages]\nerrorTitle = ends in \\\n", 4,
         "errorTitle: a backslash at the end", "the escapes are"},
        {__LINE__, "[launcher]\nmainClass = M\n[splash]\nbitmap = wide.bmp\n", 4,
         "is 4097x1 pixels, at most 4096 a side allowed", "scale it down"},
        {__LINE__, "[launcher]\nmainClass = M\n[splash]\nbitmap = tall.bmp\n", 4,
         "is 1x4097 pixels", "scale it down"},
        {__LINE__,
         "[launcher]\nmainClass = M\nappArguments = " + longUtf8 + "\n[manifest]\nutf8 = 1\n", 3,
         "appArguments: 2052 bytes in UTF-8, at most 2047 allowed",
         "a character outside ASCII takes two to four"},
        {__LINE__, std::string("\xFF\xFE[\0l\0", 6), 0, "the file is in UTF-16, not UTF-8",
         "save it as UTF-8"},
        {__LINE__, std::string("[\0l\0a\0u\0n\0c\0h\0e\0r\0]\0", 20), 0, "in UTF-16",
         "save it as UTF-8"},
        {__LINE__, "[launcher]\nmainClass = M\nappName = Caf\xE9\n", 3,
         "not valid UTF-8: the file looks like Latin-1 or Windows-1252", "save it as UTF-8"},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(testing::Message() << "case at line " << c.sourceLine);
        CliResult r = build(c.ini);
        // 2 is the exit code when the input or the command line is at fault; a failure to create
        // the output gives 1.
        EXPECT_EQ(r.code, 2);
        std::string where = path("app.ini") + (c.line ? ":" + std::to_string(c.line) : "") + ": ";
        EXPECT_TRUE(hasLine(r.err, where, c.words)) << r.err;
        EXPECT_TRUE(hasLine(r.err, where + "hint: ", c.hint)) << r.err;
        // The exact list shows that a refused build leaves neither an output nor a temporary file.
        // Nothing is removed between cases, so a stray file from one case also fails those after
        // it.
        EXPECT_EQ(folderContents(), (std::vector<std::string>{"app.ico", "app.ini", "art.bmp",
                                                              "edge.bmp", "tall.bmp", "wide.bmp"}));
    }
}

TEST_F(SafetyTest, WhatTheLauncherReadsAsMeantIsAccepted)
{
    // The first case asks for X1, which is accepted only when the launcher holds a jar, so a real
    // jar has to be there for jar = app.jar.
    writeBytes(path("app.jar"), makeZip({{"M.class", "main"}}));
    // The counterpart of the refusals, with values right at the limits. The appName case holds
    // 1020 accented letters and 1027 plain ones: 2047 bytes in Windows-1252 although 3067 in
    // UTF-8, which shows that the length is measured in the encoding the launcher will use.
    const std::string cases[] = {
        "[launcher]\nmainClass = M\njar = app.jar\n"
        "classpath = D1.\\lib;A0x.jar;E0CP;S1.\\lib;X1;X0\n",
        // Optional: a launcher without a jar starts without it.
        "[launcher]\nmainClass = M\nclasspath = X0;D0lib;\n",
        "[launcher]\nmainClass = M\njvmSearchSequence = R.\\jre;EJAVA_HOME;V;Y;S;AC:\\jdk\n",
        "[launcher]\nmainClass = M\nminJavaVersion = 1.8\nmaxJavaVersion = 1.9\n",
        "[launcher]\nmainClass = M\nmodernJava = 1\nminJavaVersion = 17\nmaxJavaVersion = 21\n",
        "[launcher]\nmainClass =\n",
        "[launcher]\nmainClass = M\n[messages]\nnoJvm = a\\nb\\\\c \\t\n",
        "[launcher]\nmainClass = M\n[splash]\nbitmap = edge.bmp\n",
        // 2,047 bytes in UTF-8; without the manifest one byte a character.
        "[launcher]\nmainClass = M\nappArguments = " + longUtf8.substr(0, 2040 + 7) +
            "\n[manifest]\nutf8 = 1\n",
        "[launcher]\nmainClass = M\nappArguments = " + std::string(2047, 'x') + "\n",
        "[launcher]\nmainClass = M\nappName = " + longUtf8.substr(0, 2 * 1020) +
            std::string(1027, 'x') + "\n",
    };
    for (const std::string &ini : cases) {
        // Some cases are over 2000 bytes long, so only the start is put into the trace.
        SCOPED_TRACE(ini.substr(0, 120));
        // A case that brings its own [splash] is built as written; the others get the empty one,
        // or the missing section would put a warning on standard error.
        CliResult r = build(ini.find("[splash]") == std::string::npos ? ini + ok : ini);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::filesystem::remove(path("out.exe"));
    }
}

// Like Refusal, but the build succeeds. When words is empty, line and hint are not looked at and
// standard error must be empty.
struct Warning {
    int sourceLine;
    std::string ini;
    int line;
    const char *words; // empty: no warning
    const char *hint;
};

TEST_F(SafetyTest, WarningsGoToStandardErrorAndTheLauncherIsMade)
{
    // Windows-1252 has the u umlaut, the e acute, the long dash and the euro sign, but not the
    // Chinese characters or the arrow. The first two rows therefore mix both kinds and expect only
    // the lacking ones in the message, and the last row must stay silent. With utf8 = 1 the
    // Chinese character is kept and needs no warning.
    const Warning cases[] = {
        {__LINE__,
         "[launcher]\nmainClass = M\nappName = Hafen-B\xC3\xBCro \xE6\xB8\xAF\xE5\x8F\xA3\n" + ok,
         3,
         "warning: appName holds characters Windows-1252 lacks (\xE6\xB8\xAF \xE5\x8F\xA3); "
         "the launcher shows them as '?'",
         "add [manifest] utf8 = 1 to keep them"},
        {__LINE__,
         "[launcher]\nmainClass = M\n[messages]\nnoJvm = \xE2\x82\xAC \xE2\x86\x92\n" + ok, 4,
         "warning: noJvm holds characters Windows-1252 lacks (\xE2\x86\x92)", "utf8 = 1"},
        {__LINE__, "[launcher]\nmainClass = M\n", 0,
         "warning: no [splash] section: the launcher keeps the base's splash bitmap and icon",
         "or write an empty [splash] to keep the base's on purpose"},
        {__LINE__, "[launcher]\nmainClass = M\nappName = \xE6\xB8\xAF\n[manifest]\nutf8 = 1\n" + ok,
         0, "", ""},
        {__LINE__,
         "[launcher]\nmainClass = M\nappName = Caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC\n" + ok, 0, "",
         ""},
    };
    for (const Warning &c : cases) {
        SCOPED_TRACE(testing::Message() << "case at line " << c.sourceLine);
        CliResult r = build(c.ini);
        EXPECT_EQ(r.code, 0) << r.err;
        // This proves something about the current case only because the loop removes out.exe at
        // its end.
        EXPECT_TRUE(exists(path("out.exe")));
        if (!*c.words) {
            EXPECT_EQ(r.err, "");
        } else {
            std::string where =
                path("app.ini") + (c.line ? ":" + std::to_string(c.line) : "") + ": ";
            EXPECT_TRUE(hasLine(r.err, where, c.words)) << r.err;
            EXPECT_TRUE(hasLine(r.err, where + "hint: ", c.hint)) << r.err;
        }
        std::filesystem::remove(path("out.exe"));
    }
}

TEST_F(SafetyTest, QuotesComeOffOnlyWhereNothingElseInsideIsAQuote)
{
    // As the rows show, the outer pair comes off when the text inside holds no quote, or is itself
    // one quoted stretch: \"\"quoted\"\" loses one pair and keeps the other. A value that merely
    // begins and ends with quotes belonging to different arguments stays whole, since stripping it
    // would break the command line.
    const struct {
        const char *written, *read;
    } cases[] = {
        {"\"  Starting up \"", "  Starting up "},
        {"\"x\"", "x"},
        {"\"\"", ""},
        {"\"\"quoted\"\"", "\"quoted\""},
        {"\"-Ddata=C:\\Harbor Data\" -Xmx256m \"-Dtitle=Harbor Ledger\"",
         "\"-Ddata=C:\\Harbor Data\" -Xmx256m \"-Dtitle=Harbor Ledger\""},
        {"\"a\"b\"", "\"a\"b\""},
        {"\"\"\"", "\"\"\""},
        {"--open \"x y\"", "--open \"x y\""},
        {"\"x y\" --last", "\"x y\" --last"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(iniStripQuotes(c.written), c.read);
        // What is read is written back so that it reads the same.
        std::string again, why;
        // Writing must undo reading. The value \"quoted\" cannot be written as it stands, because
        // reading would take its quotes off; it needs a second pair around it.
        ASSERT_TRUE(iniQuote(c.read, false, again, why)) << why;
        EXPECT_EQ(iniStripQuotes(again), c.read) << again;
    }
    std::string out, why;
    // This value has no written form. The blanks at its ends call for a pair of quotes, but with
    // another quote in the middle that pair would not come off again, so iniQuote fails and says
    // why.
    EXPECT_FALSE(iniQuote(" a\"b ", false, out, why));
    EXPECT_EQ(why, "has blanks at its ends and holds a quote");

    // The command line reaches the launcher as written and show
    // gives it back.
    const std::string parameters = "\"-Ddata=C:\\Harbor Data\" -Xmx256m \"-Dtitle=Harbor Ledger\"";
    ASSERT_EQ(build("[launcher]\nmainClass = M\nvmParameters = " + parameters + "\n" + ok).code, 0);
    EXPECT_EQ(builtText(ITEM_VM_PARAMETERS), parameters);
    CliResult shown = runCli({"show", path("out.exe")});
    // The newline before the key ties the match to the start of a line, and the one after the
    // value shows that nothing was added to it.
    EXPECT_NE(shown.out.find("\nvmParameters = " + parameters + "\n"), std::string::npos)
        << shown.out;
}

// Rows in the order a top-down file stores them, bottom row first in the
// other.
Bytes topDown(const Bytes &bottomUp, int width, int height)
{
    Bytes b = bottomUp;
    // The height is at offset 22, and a negative one marks the rows as top-down. A height of 7 is
    // stored as 0xFFFFFFF9.
    set32(&b[22], (uint32_t)-height);
    // Rows are padded to a multiple of four bytes. For a width of 41 that is 123 bytes of colour,
    // and (123 + 3) & ~3 = 124.
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    for (int row = 0; row < height; row++)
        memcpy(&b[54 + stride * row], &bottomUp[54 + stride * (height - 1 - row)], stride);
    return b;
}

TEST_F(SafetyTest, ATopDownBitmapIsStoredAsTheBottomUpFileIs)
{
    // A width of 41 leaves a byte of padding on each row, and an odd height leaves a middle row
    // that stays in place, so mistakes in stride or row order show up.
    Bytes bottomUp = makeBmp(41, 7);
    writeBytes(path("up.bmp"), bottomUp);
    writeBytes(path("down.bmp"), topDown(bottomUp, 41, 7));
    // Index 0 is the bottom-up file and index 1 the top-down one; both go through the same build
    // and are compared after the loop.
    Bytes stored[2];
    for (int i = 0; i < 2; i++) {
        CliResult r = build(std::string("[launcher]\nmainClass = M\n[splash]\nbitmap = ") +
                            (i ? "down.bmp" : "up.bmp") + "\n");
        ASSERT_EQ(r.code, 0) << r.err;
        Bytes bytes;
        PeFile pe;
        std::vector<Resource> resources;
        std::string why;
        ASSERT_TRUE(readFile(path("out.exe"), bytes));
        ASSERT_TRUE(readPe(bytes, pe, resources, why)) << why;
        const Resource *bitmap =
            findResource(resources, resId(RT_BITMAP_ID), resText(SPLASH_BITMAP_NAME));
        ASSERT_NE(bitmap, nullptr);
        stored[i] = bitmap->data;
        EXPECT_EQ(builtText(ITEM_SPLASH_HEIGHT), "7");
    }
    EXPECT_TRUE(stored[0] == stored[1]);
    // A bitmap resource has no 14-byte file header, so the height is at 22 - 14 = 8 here. It must
    // have become positive again, along with the turned rows.
    EXPECT_EQ((int32_t)get32(&stored[1][8]), 7);
}

TEST_F(SafetyTest, AnOutputThatIsAnInputIsRefusedHoweverItIsReached)
{
    const std::string ini =
        "[launcher]\nmainClass = M\n[splash]\nbitmap = art.bmp\nicon = app.ico\n";
    writeText(path("app.ini"), ini);
    // The base is copied into the test folder so that it can be named as the output too without
    // putting the real base launcher at risk.
    writeBytes(path("base.exe"), baseLauncher());
    // The folder has to exist, or the system could not resolve "sub/../app.ini" to the input.
    std::filesystem::create_directory(path("sub"));
    for (const char *input : {"app.ini", "base.exe", "art.bmp", "app.ico"}) {
        Bytes before;
        ASSERT_TRUE(readFile(path(input), before));
        std::filesystem::create_symlink(path(input), path("link.exe"));
        // A symbolic link, a detour through a folder and a redundant "/./" all reach the same file
        // under different names, so comparing the paths as text would miss them.
        for (const std::string &out :
             {path("link.exe"), path("sub/../") + input, dir + "/./" + input}) {
            SCOPED_TRACE(out);
            CliResult r = runCli({"build", path("app.ini"), "-o", out, "--base", path("base.exe")});
            EXPECT_EQ(r.code, 2);
            EXPECT_NE(r.err.find("the output would overwrite an input"), std::string::npos)
                << r.err;
            Bytes after;
            ASSERT_TRUE(readFile(path(input), after));
            EXPECT_TRUE(after == before);
        }
        // This removes the link and not the file it points to. It has to go before the next round,
        // because create_symlink throws when the name is taken.
        std::filesystem::remove(path("link.exe"));
        EXPECT_EQ(folderContents(),
                  (std::vector<std::string>{"app.ico", "app.ini", "art.bmp", "base.exe", "edge.bmp",
                                            "sub", "tall.bmp", "wide.bmp"}));
    }
    // A folder is not replaced, empty or not.
    CliResult r = runCli({"build", path("app.ini"), "-o", path("sub"), "--base", path("base.exe")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(path("sub")));
}

TEST_F(SafetyTest, TheOutputIsExecutableAndItsVersionNamesIt)
{
    // [version] gives only the product name, so the two file names checked below have to come from
    // the output's name: the original name with its extension, the internal name without it.
    CliResult r = build("[launcher]\nmainClass = M\n[splash]\n[version]\nproductName = Harbor\n",
                        "Harbor Ledger.exe");
    ASSERT_EQ(r.code, 0) << r.err;
    struct stat st;
    ASSERT_EQ(stat(path("Harbor Ledger.exe").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    Bytes bytes;
    PeFile pe;
    std::vector<Resource> resources;
    std::string why;
    ASSERT_TRUE(readFile(path("Harbor Ledger.exe"), bytes));
    ASSERT_TRUE(readPe(bytes, pe, resources, why));
    const Resource *version = findResource(resources, resId(RT_VERSION_ID), resId(1));
    ASSERT_NE(version, nullptr);
    VersionInfo info;
    ASSERT_TRUE(readVersionInfo(version->data, info, why)) << why;
    EXPECT_TRUE(info.strings[u"OriginalFilename"] == u"Harbor Ledger.exe");
    EXPECT_TRUE(info.strings[u"InternalName"] == u"Harbor Ledger");
}

TEST_F(SafetyTest, UnreadableFilesAreReportedWithTheSystemsReason)
{
    // Both pictures are missing, and both messages are expected from a single run: a build goes on
    // after the first problem and reports the rest.
    CliResult r =
        build("[launcher]\nmainClass = M\n[splash]\nbitmap = gone.bmp\nicon = gone.ico\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(":4: cannot read the bitmap " + path("gone.bmp") +
                         ": No such file or directory"),
              std::string::npos)
        << r.err;
    EXPECT_NE(
        r.err.find(":5: cannot read the icon " + path("gone.ico") + ": No such file or directory"),
        std::string::npos)
        << r.err;
    writeText(path("app.ini"), "[launcher]\nmainClass = M\n" + ok);
    r = runCli(
        {"build", path("app.ini"), "-o", path("no/such/out.exe"), "--base", STRIX_BASE_LAUNCHER});
    // The INI is good this time and only the output's folder is missing, hence 1 and not 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot create a file in the output's folder"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

// Runs body in a child process and gives its exit status.
template <typename Body> pid_t inChild(Body body)
{
    // Output still in a buffer would be copied by fork and could be printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    // _exit ends the child without running exit handlers or unwinding the stack, so it never goes
    // on into the rest of the test or the fixture's clean-up.
    if (pid == 0)
        _exit(body());
    return pid;
}

// Unlike builtText it takes a full path and reports success separately from the text. appName is
// set only when the file parsed down to its string table.
bool readsBackWhole(const std::string &file, std::string &appName)
{
    Bytes bytes;
    PeFile pe;
    std::vector<Resource> resources;
    StringMap texts;
    std::string why;
    if (!readFile(file, bytes) || !readPe(bytes, pe, resources, why) ||
        !readStringTable(resources, texts, why))
        return false;
    appName = utf16ToUtf8(texts[ITEM_APP_NAME]);
    return true;
}

TEST_F(SafetyTest, ConcurrentBuildsToOneOutputBothEndWellAndLeaveItWhole)
{
    pid_t children[2];
    for (int i = 0; i < 2; i++) {
        std::string ini = path(i ? "b.ini" : "a.ini");
        writeText(ini, std::string("[launcher]\nmainClass = M\nappName = ") + (i ? "B" : "A") +
                           "\n" + ok);
        // Capturing by reference is fine although ini ends with this pass of the loop: the child
        // works on its own copy of memory from the moment of the fork.
        children[i] = inChild([&] {
            // Fifteen rounds in each process make it likely that the two builds overlap while
            // replacing the same file.
            for (int round = 0; round < 15; round++) {
                CliResult r =
                    runCli({"build", ini, "-o", path("out.exe"), "--base", STRIX_BASE_LAUNCHER});
                if (r.code != 0)
                    return 1;
            }
            return 0;
        });
        ASSERT_GT(children[i], 0);
    }
    for (pid_t child : children) {
        // The raw wait status; on Linux a child that returned 1 shows up as 256.
        int status;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string name;
    ASSERT_TRUE(readsBackWhole(path("out.exe"), name));
    // Which build finished last is left open, but the name must come from one of them.
    EXPECT_TRUE(name == "A" || name == "B") << name;
    EXPECT_EQ(folderContents(),
              (std::vector<std::string>{"a.ini", "app.ico", "art.bmp", "b.ini", "edge.bmp",
                                        "out.exe", "tall.bmp", "wide.bmp"}));
}

TEST_F(SafetyTest, AnInterruptedBuildLeavesNothingBehind)
{
    writeText(path("app.ini"), "[launcher]\nmainClass = M\nappName = A\n" + ok);
    for (int signal : {SIGTERM, SIGINT}) {
        // The delays aim at different moments, from start-up to the middle of a later build.
        // out.exe is not removed between rounds, so later ones also interrupt the replacement of
        // an existing file.
        for (int delayMs : {5, 20, 60}) {
            SCOPED_TRACE(testing::Message()
                         << "signal " << signal << " after " << delayMs << " ms");
            pid_t child = inChild([&] {
                for (;;)
                    runCli({"build", path("app.ini"), "-o", path("out.exe"), "--base",
                            STRIX_BASE_LAUNCHER});
                // Not reached; it gives the lambda the int result that inChild hands to _exit.
                return 0;
            });
            // Must stop here when fork failed: kill with a pid of -1 would send the signal to
            // every process the user may signal.
            ASSERT_GT(child, 0);
            usleep(delayMs * 1000);
            kill(child, signal);
            int status;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // The child has to die of the signal itself. A clean-up that then left with an
            // ordinary exit code would hide the interruption from a shell or a build tool, and
            // would fail here.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            for (const std::string &name : folderContents())
                EXPECT_EQ(name.find("strix-kit"), std::string::npos) << name;
            std::string appName;
            // A signal that comes before the first build is done leaves no output, which is fine;
            // one that exists must be complete.
            if (exists(path("out.exe"))) {
                EXPECT_TRUE(readsBackWhole(path("out.exe"), appName));
            }
        }
    }
}

TEST_F(SafetyTest, HelpGoesToStandardOutput)
{
    // The first element names its type because bare braces alone would give the compiler nothing
    // to deduce the list's type from.
    for (std::vector<std::string> args : {std::vector<std::string>{"--help"},
                                          {"-h"},
                                          {"build", "--help"},
                                          {"init", "-h"},
                                          {"show", "--help"}}) {
        SCOPED_TRACE(args[0] + " " + args.back());
        CliResult r = runCli(args);
        EXPECT_EQ(r.code, 0);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(r.out.rfind("usage: strix-kit init", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(SafetyTest, InitThenBuildGivesALauncherForTodaysJava)
{
    CliResult r = runCli({"init", path("new.ini"), "--name", "Harbor Ledger", "--main-class",
                          "org.harbor.Main", "--min-java", "21"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = runCli({"build", path("new.ini"), "-o", path("Harbor.exe"), "--base", STRIX_BASE_LAUNCHER});
    ASSERT_EQ(r.code, 0) << r.err;
    // A fresh INI from init must build without a single warning.
    EXPECT_EQ(r.err, "");
    // Only the name, the main class and the Java version were given; the other values are what
    // init writes by default.
    const struct {
        uint16_t id;
        const char *text;
    } expected[] = {
        {ITEM_APP_NAME, "Harbor Ledger"},
        {ITEM_MAIN_CLASS, "org.harbor.Main"},
        {ITEM_MIN_JAVA_VERSION, "21"},
        {ITEM_MODERN_JAVA, "1"},
        {ITEM_USE_JAVAW, "1"},
        {ITEM_EXIT_ON_APP_WINDOW, "1"},
        {ITEM_SHOW_SPLASH, "1"},
        {ITEM_CLASSPATH, "S1.\\lib;"},
        {ITEM_JVM_SEARCH_SEQUENCE, "R.\\jre;EJAVA_HOME;V;Y;S;"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(builtText(e.id, "Harbor.exe"), e.text) << e.id;
    CliResult shown = runCli({"show", path("Harbor.exe")});
    EXPECT_NE(shown.out.find("[manifest]\nutf8 = 1\ndpiAware = system\n"), std::string::npos)
        << shown.out;
    EXPECT_NE(shown.out.find("a 480x300 splash bitmap\n# and an icon of 3 image(s)"),
              std::string::npos)
        << shown.out;

    // Nothing is written over: not the INI, not the pictures.
    Bytes ini;
    ASSERT_TRUE(readFile(path("new.ini"), ini));
    // One picture now belongs to the user and the other is gone, so the later init has to decide
    // for each file separately.
    writeText(path("icon.ico"), "mine");
    std::filesystem::remove(path("splash.bmp"));
    r = runCli({"init", path("new.ini")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("exists already"), std::string::npos) << r.err;
    Bytes again;
    ASSERT_TRUE(readFile(path("new.ini"), again));
    EXPECT_TRUE(again == ini);
    // A new INI name is accepted in the same folder. That splash.bmp is reported as written here
    // also shows that the refused init before it had not put the picture back.
    r = runCli({"init", path("other.ini")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("kept " + path("icon.ico")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("wrote " + path("splash.bmp")), std::string::npos) << r.err;
    Bytes mine;
    ASSERT_TRUE(readFile(path("icon.ico"), mine));
    EXPECT_EQ(std::string(mine.begin(), mine.end()), "mine");
}

TEST_F(SafetyTest, InitToStandardOutputAndItsOptions)
{
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // Without a file name init prints the INI and puts the pictures into the current folder, so
    // the test has to move there first.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    CliResult r = runCli({"init", "--name", "Hafen-B\xC3\xBCro \xE6\xB8\xAF\xE5\x8F\xA3"});
    CliResult wrong = runCli({"init", "--min-java", "1.x"});
    CliResult empty = runCli({"init", "--name", ""});
    // The results are checked only after going back, since an ASSERT that returned earlier would
    // leave later tests of this process in the wrong folder.
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\nappName = Hafen-B\xC3\xBCro \xE6\xB8\xAF\xE5\x8F\xA3\n"),
              std::string::npos);
    // The package part is made from the name: in lower case, with the hyphen, the blank and the
    // letters outside ASCII dropped, which leaves "hafenbro".
    EXPECT_NE(r.out.find("\nmainClass = com.example.hafenbro.Main\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nminJavaVersion = 17\n"), std::string::npos);
    EXPECT_TRUE(exists(path("splash.bmp")) && exists(path("icon.ico")));
    writeText(path("std.ini"), r.out);
    CliResult built =
        runCli({"build", path("std.ini"), "-o", path("out.exe"), "--base", STRIX_BASE_LAUNCHER});
    EXPECT_EQ(built.code, 0) << built.err;
    // The name holds characters that Windows-1252 lacks, so silence here depends on the utf8 = 1
    // that init writes.
    EXPECT_EQ(built.err, "");

    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.err.find("init: minJavaVersion = 1.x: expected a Java version"),
              std::string::npos)
        << wrong.err;
    // With the INI going to standard output, a refused option must print nothing there, or a
    // redirect would catch part of an INI.
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("--name needs a name"), std::string::npos) << empty.err;
}

} // namespace
