// A wrong configuration ends with its line named, exit code 2 and nothing
// written; a right one builds.
#include "kit_support.h"

namespace
{

// Builds launchers from small configuration texts and checks the exit code, the messages and what
// lies on disk afterwards. The fixture first puts good and damaged images in the scratch folder;
// build then writes the text as app.ini beside them and runs the kit's build command. One test
// walks a table of these rows, and the others cover exact limits, accepted values, the full
// message text and misuse of the command line. Builds share the path out.exe, so the loops that
// expect success remove it after each round.
struct BadCase {
    int sourceLine;
    const char *ini;
    int line; // of the first problem
    const char *words;
};

const std::string longText(2048, 'x');

class ConfigTest : public KitTest
{
  protected:
    void SetUp() override
    {
        // Must run first: path() needs the folder that the base fixture creates.
        KitTest::SetUp();
        writeBytes(path("art.bmp"), makeBmp(40, 30));
        // Only the header says 8 bits; the pixel bytes are still laid out as for 24, so it is the
        // declared depth that gets refused.
        writeBytes(path("art8.bmp"), makeBmp(40, 30, 8));
        writeBytes(path("rle.bmp"), makeBmp(40, 30, 24, 1));
        // Loses its last 100 bytes while the header still gives the full sizes.
        writeBytes(path("short.bmp"), makeBmp(40, 30, 24, 0, 100));
        writeBytes(path("app.ico"), makeIco());
        writeText(path("text.ico"), "not an icon at all");
        Bytes ico = makeIco();
        // The directory entry keeps the full image size, so the image now reaches 10 bytes past
        // the end of the file.
        ico.resize(ico.size() - 10);
        writeBytes(path("short.ico"), ico);
    }

    // Overwrites app.ini on each call, so one test can try many texts. The relative image names in
    // them are found beside it.
    CliResult build(const std::string &ini)
    {
        writeText(path("app.ini"), ini);
        return runCli(
            {"build", path("app.ini"), "-o", path("out.exe"), "--base", STRIX_BASE_LAUNCHER});
    }
};

TEST_F(ConfigTest, EachWrongLineIsNamedAndNothingIsWritten)
{
    const BadCase cases[] = {
        {__LINE__, "[launcher]\nappName\n", 2, "expected 'key = value'"},
        {__LINE__, "appName = x\n", 1, "outside a section"},
        {__LINE__, "[launcher\nappName = x\n", 1, "must end with ']'"},
        {__LINE__, "[launcher]\n\n; note\nbogus = 1\n", 4, "unknown key 'bogus' in [launcher]"},
        {__LINE__, "[launcher]\nappName = a\nappName = b\n", 3, "again (first at line 2)"},
        {__LINE__, "[Launcher]\n", 1, "unknown section [Launcher]"},
        {__LINE__, "[launcher]\n[launcher]\n", 2, "section [launcher] again"},
        {__LINE__, "[launcher]\nshowSplash = yes\n", 2, "expected a flag"},
        {__LINE__, "[launcher]\nshowSplash = 1 0\n", 2, "expected a flag"},
        {__LINE__, "[launcher]\nstatusTextX = 1.5\n", 2, "expected an integer"},
        {__LINE__, "[launcher]\nstatusFontSize = 99999999999\n", 2, "expected an integer"},
        {__LINE__, "[launcher]\nstatusTextColor = 1,2\n", 2, "expected a colour"},
        {__LINE__, "[launcher]\nstatusTextColor = 1,2,256\n", 2, "expected a colour"},
        {__LINE__, "[launcher]\nstatusTextColor = 1,2,3,4\n", 2, "expected a colour"},
        {__LINE__, "[launcher]\nversionTextColor = 1,,3\n", 2, "expected a colour"},
        {__LINE__, "[launcher]\nversionTextColor = -1,2,3\n", 2, "expected a colour"},
        {__LINE__, "[launcher]\nminJavaVersion = 1.x\n", 2, "expected a Java version"},
        {__LINE__, "[launcher]\nmaxJavaVersion = 1..4\n", 2, "expected a Java version"},
        {__LINE__, "[launcher]\nstatusFontName = 0123456789012345678901234567890X\n", 2,
         "32 characters, at most 31"},
        {__LINE__, "[launcher]\nappName = \xC3(\n", 2, "not valid UTF-8"},
        {__LINE__, "[launcher]\njavaDownloadUrl = file:///c:/setup.exe\n", 2,
         "expected a web address"},
        {__LINE__, "[launcher]\njavaDownloadUrl = www.example.com\n", 2, "expected a web address"},
        {__LINE__, "[launcher]\njavaDownloadUrl = https://\n", 2, "expected a web address"},
        {__LINE__, "[launcher]\njavaDownloadUrl = \" https://x\"\n", 2, "expected a web address"},
        {__LINE__, "[launcher]\njavaArchitecture = 86\n", 2,
         "javaArchitecture = 86: expected 32 (or x86), 64 (or x64) or arm64"},
        {__LINE__, "[launcher]\njavaArchitecture = 064\n", 2, "64 (or x64) or arm64"},
        {__LINE__, "[launcher]\njavaArchitecture = aarch64\n", 2, "64 (or x64) or arm64"},
        {__LINE__, "[launcher]\nsingleInstance = a\\b\n", 2, "the name holds a backslash"},
        {__LINE__, "[launcher]\nexePathProperty = on\n", 2, "expected a flag"},
        {__LINE__, "[launcher]\nrestartExitCode = 0\n", 2, "expected an exit code from 1 to 255"},
        {__LINE__, "[launcher]\nrestartExitCode = 256\n", 2, "expected an exit code from 1"},
        {__LINE__, "[launcher]\nrestartExitCode = -1\n", 2, "expected an exit code from 1"},
        {__LINE__, "[launcher]\nmainClass = M\nforwardSecondStarts = 1\n", 3,
         "forwardSecondStarts = 1 without singleInstance"},
        {__LINE__, "[launcher]\nmainClass = M\nforwardSecondStarts = 2\nsingleInstance =\n", 3,
         "without singleInstance"},
        {__LINE__, "[messages]\n1002 = x\n", 2, "unknown message '1002'"},
        {__LINE__, "[version]\nproductVersion = 1.2.3.4.5\n", 2, "dotted numbers"},
        {__LINE__, "[version]\nproductVersion = 70000\n", 2, "dotted numbers"},
        {__LINE__, "[version]\ncopyright = x\n", 2, "unknown key 'copyright' in [version]"},
        {__LINE__, "[manifest]\nutf8 = yes\n", 2, "utf8 = yes: expected 0 or 1"},
        {__LINE__, "[manifest]\ndpiAware = true\n", 2, "expected none, system or permonitorv2"},
        {__LINE__, "[manifest]\nexecutionLevel = admin\n", 2, "expected none, asInvoker"},
        {__LINE__, "[manifest]\nsupportedOS = win7, vista\n", 2, "unknown system 'vista'"},
        {__LINE__, "[manifest]\nsupportedOS = win10 win10\n", 2, "win10 is named twice"},
        {__LINE__, "[manifest]\nuiAccess = 1\n", 2, "unknown key 'uiAccess' in [manifest]"},
        {__LINE__, "[splash]\nbitmap = missing.bmp\n", 2, "cannot read the bitmap"},
        {__LINE__, "[splash]\nbitmap = art8.bmp\n", 2, "uncompressed (BI_RGB) 24-bit"},
        {__LINE__, "[splash]\nbitmap = rle.bmp\n", 2, "uncompressed (BI_RGB) 24-bit"},
        {__LINE__, "[splash]\nbitmap = short.bmp\n", 2, "cut short"},
        {__LINE__, "[splash]\nbitmap = app.ico\n", 2, "not a BMP file"},
        {__LINE__, "[splash]\nicon = text.ico\n", 2, "not an icon"},
        {__LINE__, "[splash]\nicon = short.ico\n", 2, "outside the file"},
        {__LINE__, "[splash]\nsound = a.wav\n", 2, "unknown key 'sound' in [splash]"},
        {__LINE__, "[launcher]\nsplashWidth = 41\n[splash]\nbitmap = art.bmp\n", 2,
         "splashWidth = 41 differs from the bitmap's width 40"},
        {__LINE__, "[launcher]\nsplashHeight = 500\n", 2, "differs from the bitmap's height 339"},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "case at line " << c.sourceLine);
        CliResult r = build(c.ini);
        EXPECT_EQ(r.code, 2);
        // Comparing from position 0 demands that this is the first message, not merely one of
        // them; others may follow it.
        std::string expected = path("app.ini") + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(r.err.compare(0, expected.size(), expected), 0) << r.err;
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(exists(path("out.exe")));
        EXPECT_FALSE(exists(path("out.exe.strix-kit-tmp")));
    }
}

TEST_F(ConfigTest, TextLimitIsExact)
{
    // 2047 characters is the longest text accepted, for a launcher key and for a message alike.
    for (size_t length : {2047u, 2048u}) {
        SCOPED_TRACE(length);
        for (const char *key : {"[launcher]\nappName", "[messages]\nnoJvm"}) {
            std::string rest = key[1] == 'l' ? "mainClass = M\n" : "[launcher]\nmainClass = M\n";
            CliResult r = build(std::string(key) + " = " + std::string(length, 'x') + "\n" + rest);
            EXPECT_EQ(r.code, length == 2047 ? 0 : 2) << r.err;
            if (length == 2048) {
                EXPECT_NE(r.err.find(":2: "), std::string::npos) << r.err;
            }
            // Keeps a launcher built in one round from being there in the next; where none was
            // written, remove just returns false.
            std::filesystem::remove(path("out.exe"));
        }
    }
    EXPECT_EQ(
        build("[launcher]\nmainClass = M\nstatusFontName = " + std::string(31, 'f') + "\n").code,
        0);
}

TEST_F(ConfigTest, ValuesTheLauncherReadsNarrowlyPass)
{
    // The accepted side of the refused cases: 1 and 255 end the exit code range, singleInstance
    // may hold a slash though no backslash, and forwardSecondStarts = 0 needs no singleInstance.
    // The last entry spans two lines because the value 1 does need it.
    const char *const values[] = {
        "javaDownloadUrl = https://example.com/java",
        "javaDownloadUrl = HTTP://example.com",
        "javaArchitecture = 32",
        "javaArchitecture = 64",
        "javaArchitecture = x86",
        "javaArchitecture = x64",
        "javaArchitecture = arm64",
        "singleInstance = Kestrel Notes/2",
        "vmOptionsFile = app.options",
        "exePathProperty = 1",
        "singleInstanceWindow = Kestrel",
        "restartExitCode = 1",
        "restartExitCode = 255",
        "forwardSecondStarts = 0",
        "singleInstance = Kestrel\nforwardSecondStarts = 1",
    };
    for (const char *value : values) {
        SCOPED_TRACE(value);
        // mainClass is given each time because its absence is reported as a problem of its own.
        CliResult r =
            build(std::string("[launcher]\nmainClass = org.kestrel.Main\n") + value + "\n");
        EXPECT_EQ(r.code, 0) << r.err;
        std::filesystem::remove(path("out.exe"));
    }
}

TEST_F(ConfigTest, EveryProblemIsReportedInLineOrder)
{
    CliResult r = build("[launcher]\nbogus = 1\nshowSplash = x\n[extra]\n");
    EXPECT_EQ(r.code, 2);
    std::string file = path("app.ini");
    EXPECT_EQ(r.err,
              file + ":2: unknown key 'bogus' in [launcher]\n" + file +
                  ":3: showSplash = x: expected a flag (an integer such as 0 or 1)\n" + file +
                  ":4: unknown section [extra] (launcher, splash, messages, version, manifest)\n" +
                  file + ":1: [launcher] names no mainClass: Java would start with no class\n" +
                  file +
                  ":1: hint: name the class whose main runs (mainClass = org.example.Main), or "
                  "write mainClass = with nothing after it to build a launcher that names none "
                  "on purpose\n");
}

TEST_F(ConfigTest, CommandLineMistakesAndUnusableFiles)
{
    writeText(path("app.ini"), "[launcher]\nappName = A\nmainClass = M\n");
    // Has the MZ mark but, at 19 bytes, is shorter than the 64-byte DOS header of a Windows
    // executable.
    writeText(path("junk.exe"), "MZ but nothing else");
    struct {
        int sourceLine;
        // Holds no program name, as runCli puts that in front; an empty list is thus a bare call.
        std::vector<std::string> args;
        // 2 stands for a wrong command line, an unreadable configuration or an output that is also
        // an input; 1 for a base launcher, output or shown file that cannot be used.
        int code;
        const char *words;
    } cases[] = {
        {__LINE__, {}, 2, "usage:"},
        {__LINE__, {"build", path("app.ini")}, 2, "usage:"},
        {__LINE__, {"build", path("app.ini"), "-o"}, 2, "usage:"},
        {__LINE__, {"pack", path("app.ini")}, 2, "usage:"},
        {__LINE__, {"build", path("none.ini"), "-o", path("out.exe")}, 2, "cannot read"},
        {__LINE__,
         {"build", path("app.ini"), "-o", path("out.exe"), "--base", path("none.exe")},
         1,
         "cannot read the base launcher"},
        {__LINE__,
         {"build", path("app.ini"), "-o", path("out.exe"), "--base", path("junk.exe")},
         1,
         "not a Windows executable"},
        {__LINE__,
         {"build", path("app.ini"), "-o", path("junk.exe"), "--base", path("junk.exe")},
         2,
         "would overwrite an input"},
        {__LINE__,
         {"build", path("app.ini"), "-o", path("no/such/dir/out.exe"), "--base",
          STRIX_BASE_LAUNCHER},
         1,
         "cannot create"},
        {__LINE__, {"show", path("none.exe")}, 1, "cannot read"},
        {__LINE__, {"show", path("junk.exe")}, 1, "not a Windows executable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "case at line " << c.sourceLine);
        CliResult r = runCli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
        EXPECT_FALSE(exists(path("out.exe")));
    }
    // One case names junk.exe as both base and output, so its bytes are read back to prove that
    // the refusal left it untouched.
    Bytes junk;
    readFile(path("junk.exe"), junk);
    EXPECT_EQ(std::string(junk.begin(), junk.end()), "MZ but nothing else");
}

} // namespace
