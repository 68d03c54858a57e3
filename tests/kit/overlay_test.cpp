// The jar inside a launcher: appended after the image, replaced, kept by a
// rebuild, shown; signing stretches its comment over the signature so a zip
// reader still finds the archive's end at the end of the file.
#include "kit_support.h"

#include "files/archive_rules.h"
#include "overlay.h"
#include "pe_resources.h"
#include "sign.h"

namespace
{

// What a strict zip reader takes: the end record whose comment ends exactly
// at the end of the file, found after the image.
bool strictReaderFindsJar(const Bytes &exe)
{
    PeLayout layout;
    size_t record;
    if (!readPeLayout(exe.data(), exe.size(), &layout) ||
        !findZipEndRecord(exe.data(), exe.size(), layout.imageEnd, exe.size(), &record))
        return false;
    // The fixed part of the end record and its comment together must reach the last byte. With the
    // record at 1000, a fixed part of 22 bytes and a comment of 11, only a file of 1033 bytes
    // passes.
    return record + ZIP_END_RECORD_SIZE + zipCommentLength(&exe[record]) == exe.size();
}

// Where the security directory's entry lies in a PE32 file. The dword at 0x3C locates the PE
// signature; 24 bytes of signature and COFF header and 96 of optional header lead to the
// directories, and the entry is the fifth at 8 bytes apiece. With 0x80 at 0x3C the result is 128 +
// 24 + 96 + 32 = 280.
uint32_t securityDirectoryOffset(const Bytes &exe)
{
    return get32(&exe[0x3C]) + 24 + 96 + 4 * 8;
}

// A signing tool's part: pad to 8 bytes, append a certificate table of size
// bytes and point the security directory at it.
Bytes fakeSigned(const Bytes &in, size_t size)
{
    Bytes out = in;
    // Rounds up to a multiple of 8: 1001 bytes become 1008, while 1008 stay 1008 and get no zeros
    // in front of the table.
    out.resize((out.size() + 7) / 8 * 8, 0);
    uint32_t start = (uint32_t)out.size();
    // The table's header comes first: 4 bytes of length that count the header too, then revision
    // and type. size must be at least 8, or the resize below would cut into it.
    put32(out, (uint32_t)size);
    put16(out, 0x200);
    put16(out, 2);
    out.resize(start + size, 0xA5);
    set32(&out[securityDirectoryOffset(out)], start);
    set32(&out[securityDirectoryOffset(out) + 4], (uint32_t)size);
    return out;
}

// The test keeps this object behind SignTool's context pointer, so it can read the number of calls
// afterwards. sizes needs at least one entry, since runFakeTool takes size() - 1 of it.
struct FakeTool {
    std::vector<size_t> sizes; // the signature's size at each call, the last repeated
    int calls = 0;
};

bool runFakeTool(void *context, const Bytes &in, Bytes &out, std::string &)
{
    FakeTool *tool = (FakeTool *)context;
    // Counts the call and stops the index at the last entry: {1500, 1508} gives 1500, 1508, 1508
    // and so on.
    size_t i = std::min((size_t)tool->calls++, tool->sizes.size() - 1);
    out = fakeSigned(in, tool->sizes[i]);
    return true;
}

// The kit wants a main class; these tests are about what surrounds it.
std::string withMainClass(std::string ini)
{
    // The key goes right behind the section's header line, which is 11 characters with its
    // newline, so it cannot land in a later section. Text that has a mainClass already, such as
    // show's output, stays as it is.
    size_t at = ini.find("[launcher]\n");
    if (at != std::string::npos && ini.find("mainClass") == std::string::npos)
        ini.insert(at + 11, "mainClass = org.example.Main\n");
    return ini;
}

class OverlayTest : public KitTest
{
  protected:
    // Builds ini (with jar.jar and other.jar beside it) into name; the bytes.
    Bytes build(const std::string &ini, const std::string &name, const std::string &base = "")
    {
        writeBytes(path("jar.jar"), jar);
        writeBytes(path("other.jar"), other);
        writeText(path(name + ".ini"), withMainClass(ini));
        std::vector<std::string> args = {"build", path(name + ".ini"), "-o", path(name)};
        if (!base.empty())
            args.insert(args.end(), {"--base", base});
        else
            args.insert(args.end(), {"--base", STRIX_BASE_LAUNCHER});
        CliResult r = runCli(args);
        // EXPECT and not ASSERT, because ASSERT can only leave a function that returns void.
        EXPECT_EQ(r.code, 0) << r.err;
        Bytes out;
        readFile(path(name), out);
        return out;
    }
    Bytes heldJar(const Bytes &exe)
    {
        Overlay overlay;
        std::string why;
        EXPECT_TRUE(readOverlay(exe, overlay, why)) << why;
        return jarOfOverlay(exe, overlay);
    }
    std::string shown(const std::string &name)
    {
        CliResult r = runCli({"show", path(name)});
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
    Bytes jar = makeZip({{"org/example/Main.class", "first"}}, "a comment");
    Bytes other = makeZip({{"org/example/Main.class", "second"}, {"x.txt", "more"}});
};

// The jar as written, up to the zero bytes its comment may gain for alignment.
void expectSameJar(const Bytes &held, const Bytes &jar)
{
    // This has to come first: the subtraction below is unsigned and would wrap for a held jar
    // shorter than the original.
    ASSERT_GE(held.size(), jar.size());
    ASSERT_LT(held.size() - jar.size(), 8u);
    // Leaves out the last 11 bytes, 2 for the comment's length and 9 for the text "a comment",
    // because padding the comment changes the length in front of it.
    EXPECT_TRUE(std::equal(jar.begin(), jar.end() - 2 - 9, held.begin()));
    EXPECT_TRUE(std::all_of(held.begin() + jar.size(), held.end(), [](uint8_t b) { return !b; }));
}

TEST_F(OverlayTest, JarIsAppendedAfterTheImageAndPutFirstOnTheClasspath)
{
    Bytes plain = build("[launcher]\nclasspath = D0lib;\n", "plain.exe");
    Bytes withJar = build("[launcher]\nclasspath = D0lib;\njar = jar.jar\n", "app.exe");
    PeLayout layout;
    ASSERT_TRUE(readPeLayout(withJar.data(), withJar.size(), &layout));
    EXPECT_EQ(layout.imageEnd, plain.size()) << "the image itself must end where it did";
    EXPECT_EQ(withJar.size() % 8, 0u) << "a signing tool would pad between jar and signature";
    EXPECT_TRUE(strictReaderFindsJar(withJar));
    expectSameJar(heldJar(withJar), jar);
    EXPECT_EQ(peChecksum(withJar, get32(&withJar[0x3C]) + 24 + 64),
              get32(&withJar[get32(&withJar[0x3C]) + 24 + 64]))
        << "the checksum covers the jar too";
    std::string ini = shown("app.exe");
    // The INI names only D0lib;, so the build added the X1; in front of it on account of the jar.
    // The newlines at both ends make the whole line count.
    EXPECT_NE(ini.find("\nclasspath = X1;D0lib;\n"), std::string::npos) << ini;
    // The size shown is that of the held jar, including the zeros its comment gained, so it can be
    // up to 7 bytes more than jar.jar has.
    EXPECT_NE(ini.find("# it holds a jar of " + std::to_string(heldJar(withJar).size()) + " bytes"),
              std::string::npos)
        << ini;
    EXPECT_EQ(shown("plain.exe").find("holds a jar"), std::string::npos);
}

TEST_F(OverlayTest, JarIsReplacedKeptAndItsClasspathEntryNotDoubled)
{
    build("[launcher]\njar = jar.jar\n", "first.exe");
    // (ini, jar the result holds, classpath)
    const struct {
        int line;
        std::string ini;
        const Bytes *jar;
        std::string classpath;
    } cases[] = {
        {__LINE__, "[launcher]\njar = other.jar\n", &other, "X1;"},
        {__LINE__, "[launcher]\nclasspath = D0lib;\n", &jar, "X1;D0lib;"},
        {__LINE__, "[launcher]\nclasspath = D0lib;X0;\n", &jar, "D0lib;X0;"},
        {__LINE__, shown("first.exe"), &jar, "X1;"},
    };
    // The rows in turn: a jar in the INI replaces the base's; without one the base's jar stays and
    // X1; goes in front; an X0; already there keeps its place and no X1; is added; show's own
    // output, which has X1;, gets no second one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Bytes again = build(c.ini, "again.exe", path("first.exe"));
        expectSameJar(heldJar(again), *c.jar);
        EXPECT_TRUE(strictReaderFindsJar(again));
        EXPECT_NE(shown("again.exe").find("\nclasspath = " + c.classpath + "\n"), std::string::npos)
            << shown("again.exe");
    }
}

TEST_F(OverlayTest, SignedBaseLosesItsSignatureAndKeepsItsJar)
{
    Bytes exe = build("[launcher]\njar = jar.jar\n", "app.exe");
    // The inner braces make a list with the one size 1500, not a vector of 1500 entries.
    FakeTool tool{{1500}};
    Bytes signedExe;
    std::string why;
    ASSERT_TRUE(signLauncherBytes(exe, SignTool{runFakeTool, &tool}, signedExe, why)) << why;
    writeBytes(path("signed.exe"), signedExe);
    EXPECT_NE(shown("signed.exe").find("# it is signed"), std::string::npos);
    Bytes rebuilt = build("[launcher]\n", "rebuilt.exe", path("signed.exe"));
    // Both halves of the entry must be cleared, or the launcher would point at a certificate table
    // it no longer has.
    EXPECT_EQ(get32(&rebuilt[securityDirectoryOffset(rebuilt)]), 0u);
    EXPECT_EQ(get32(&rebuilt[securityDirectoryOffset(rebuilt) + 4]), 0u);
    EXPECT_TRUE(strictReaderFindsJar(rebuilt));
    expectSameJar(heldJar(rebuilt), jar);
    // The 1500 bytes of signature are gone, and the comment no longer reaches over them.
    EXPECT_EQ(rebuilt.size(), exe.size());
}

TEST_F(OverlayTest, ArchiveTheKitDidNotPutThereIsNotDroppedSilently)
{
    // A jar appended by other means, behind other data: a rebuild would
    // lose it, so the base is refused instead.
    Bytes base = baseLauncher();
    // These 100 bytes make the archive start behind the image's end, which the message checked
    // below is about.
    Bytes padding(100, 0x11);
    base.insert(base.end(), padding.begin(), padding.end());
    base.insert(base.end(), jar.begin(), jar.end());
    writeBytes(path("odd.exe"), base);
    writeText(path("odd.ini"), withMainClass("[launcher]\n"));
    CliResult r =
        runCli({"build", path("odd.ini"), "-o", path("out.exe"), "--base", path("odd.exe")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("does not begin where the image ends"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(path("out.exe")));
}

TEST_F(OverlayTest, SigningStretchesTheCommentOverTheSignature)
{
    Bytes exe = build("[launcher]\njar = jar.jar\n", "app.exe");
    const struct {
        int line;
        std::vector<size_t> sizes;
        int calls;
        bool signs;
    } cases[] = {
        {__LINE__, {1500}, 2, true},
        // A timestamp made the second signature longer: one round more.
        {__LINE__, {1500, 1508}, 3, true},
        {__LINE__, {1500, 1508, 1516, 1524, 1532}, 4, false},
        {__LINE__, {70000}, 1, false},
    };
    // The first call shows how long the signature is; after that a call has to give the same
    // length as the one before it, or the comment does not fit. So {1500} takes 2 calls and {1500,
    // 1508} takes 3, while sizes that grow by 8 with each call are given up after 4. A signature
    // of 70000 bytes ends it after 1 call, since a zip comment's length is a 16-bit field and
    // holds 65535 at most.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        FakeTool tool{c.sizes};
        Bytes signedExe;
        std::string why;
        EXPECT_EQ(signLauncherBytes(exe, SignTool{runFakeTool, &tool}, signedExe, why), c.signs)
            << why;
        EXPECT_EQ(tool.calls, c.calls);
        if (!c.signs)
            continue;
        EXPECT_TRUE(strictReaderFindsJar(signedExe));
        // Only the comment's length differs in front of the signature.
        PeLayout layout;
        ASSERT_TRUE(readPeLayout(signedExe.data(), signedExe.size(), &layout));
        // The table begins exactly where the launcher ended: the build aligned the jar, so no
        // padding came between them.
        EXPECT_EQ(layout.certificateStart, exe.size());
        size_t security = securityDirectoryOffset(exe), checksum = get32(&exe[0x3C]) + 24 + 64;
        size_t differing = 0;
        for (size_t i = 0; i < exe.size(); i++) {
            bool signingTouches =
                (i >= security && i < security + 8) || (i >= checksum && i < checksum + 4);
            differing += exe[i] != signedExe[i] && !signingTouches;
        }
        // These are the two bytes of the 16-bit comment length. It is an upper bound because one
        // of them can stay the same, as when a length goes from 0x0009 to 0x0109.
        EXPECT_LE(differing, 2u);
    }
}

TEST_F(OverlayTest, SigningAskedOfWhatCannotBeSignedAgain)
{
    Bytes plain = build("[launcher]\n", "plain.exe");
    FakeTool tool{{1500}};
    Bytes signedExe, twice;
    std::string why;
    ASSERT_TRUE(signLauncherBytes(plain, SignTool{runFakeTool, &tool}, signedExe, why)) << why;
    EXPECT_EQ(tool.calls, 1) << "without a jar there is nothing to measure";
    EXPECT_FALSE(signLauncherBytes(signedExe, SignTool{runFakeTool, &tool}, twice, why));
    EXPECT_NE(why.find("signed already"), std::string::npos) << why;
}

TEST_F(OverlayTest, SignCommandRunsTheToolOnTemporaryFiles)
{
    build("[launcher]\njar = jar.jar\n", "app.exe");
    // The "tool" copies its input: no signature, which the kit must notice.
    CliResult copied = runCli({"sign", path("app.exe"), "--", "cp", "{in}", "{out}"});
    // The copy succeeds as a command, so the exit code 1 comes from the kit's look at the result.
    EXPECT_EQ(copied.code, 1);
    EXPECT_NE(copied.err.find("without a signature"), std::string::npos) << copied.err;
    CliResult failing = runCli({"sign", path("app.exe"), "--", "false", "{in}"});
    EXPECT_EQ(failing.code, 1);
    EXPECT_NE(failing.err.find("exit code 1"), std::string::npos) << failing.err;
    // The command true would succeed, so the refusal is for a command line without {in}. It gives
    // exit code 2, where the failures above gave 1.
    CliResult noInput = runCli({"sign", path("app.exe"), "--", "true"});
    EXPECT_EQ(noInput.code, 2);
    // The list is exact: app.exe.ini and the two jars come from build, and anything more would be
    // left over from the three attempts.
    EXPECT_EQ(folderContents(),
              (std::vector<std::string>{"app.exe", "app.exe.ini", "jar.jar", "other.jar"}))
        << "temporary files were left";
    Bytes after;
    readFile(path("app.exe"), after);
    EXPECT_TRUE(strictReaderFindsJar(after)) << "a failed signing left the launcher changed";
}

TEST_F(OverlayTest, SignCommandInPlaceLeavesASignedLauncherWithItsJarAtTheEnd)
{
    build("[launcher]\njar = jar.jar\n", "app.exe");
    // A tool that signs its one file in place: pad to 8 bytes, append a
    // certificate table of 1200 bytes, point the security directory at it.
    writeText(path("sign.py"), "import struct, sys\n"
                               "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                               "data += bytes(-len(data) % 8)\n"
                               "start = len(data)\n"
                               "data += struct.pack('<IHH', 1200, 0x200, 2) + bytes(1192)\n"
                               "pe = struct.unpack_from('<I', data, 0x3C)[0]\n"
                               "struct.pack_into('<II', data, pe + 24 + 96 + 32, start, 1200)\n"
                               "open(sys.argv[1], 'wb').write(data)\n");
    // With no {out} in the command, the kit has to take the result from the input file itself. The
    // script's table is 8 bytes of header and 1192 zeros, 1200 in all; its padding, -len(data) %
    // 8, is 7 for a length of 1001.
    CliResult r = runCli({"sign", path("app.exe"), "--", "python3", path("sign.py"), "{in}"});
    ASSERT_EQ(r.code, 0) << r.err;
    Bytes signedExe;
    readFile(path("app.exe"), signedExe);
    PeLayout layout;
    ASSERT_TRUE(readPeLayout(signedExe.data(), signedExe.size(), &layout));
    EXPECT_EQ(layout.certificateSize, 1200u);
    EXPECT_EQ(layout.certificateStart + 1200, signedExe.size());
    EXPECT_TRUE(strictReaderFindsJar(signedExe));
    CliResult again = runCli({"sign", path("app.exe"), "--", "python3", path("sign.py"), "{in}"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("signed already"), std::string::npos) << again.err;
}

TEST_F(OverlayTest, WrongJarsKindsAndAddressesAreRefusedWhenBuilt)
{
    // The row with X1app.jar needs this file, so that it fails for its classpath and not for a
    // missing jar.
    writeBytes(path("jar.jar"), jar);
    writeText(path("notes.txt"), "not a zip");
    // Two bytes in front leave the end record readable but move the archive away from the start of
    // the file.
    Bytes prefixed = Bytes{'M', 'Z'};
    prefixed.insert(prefixed.end(), jar.begin(), jar.end());
    writeBytes(path("prefixed.jar"), prefixed);
    const struct {
        int line;
        std::string ini, words;
    } cases[] = {
        {__LINE__, "[launcher]\njar = notes.txt\n", "no end record"},
        {__LINE__, "[launcher]\njar = prefixed.jar\n", "other data in front"},
        {__LINE__, "[launcher]\njar = missing.jar\n", "cannot read the jar"},
        {__LINE__, "[launcher]\njar = jar.jar\nclasspath = X1app.jar;\n", "takes no path"},
        {__LINE__, "[launcher]\nconsole = 1\n", "the base is a GUI launcher"},
        {__LINE__, "[launcher]\nconsole = yes\n", "expected 0 or 1"},
        {__LINE__, "[launcher]\nsupportUrl = file:///c:/x.exe\n", "expected a web address"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        writeText(path("bad.ini"), withMainClass(c.ini));
        CliResult r = runCli(
            {"build", path("bad.ini"), "-o", path("bad.exe"), "--base", STRIX_BASE_LAUNCHER});
        // What the INI asks for is refused with 2, while the unusable base odd.exe above gave 1.
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
        EXPECT_FALSE(exists(path("bad.exe")));
    }
}

} // namespace

namespace
{

TEST_F(OverlayTest, InitOffersTheJarNamedAfterTheApplication)
{
    // (jar beside the INI, what init writes)
    const struct {
        int line;
        const char *jarName;
        const char *offered;
    } cases[] = {
        {__LINE__, "Kestrel.jar", "\njar = Kestrel.jar\n"},
        {__LINE__, "kestrel.jar", "\njar = kestrel.jar\n"},
        {__LINE__, "Other.jar", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // One folder per row, named by the row's line number, so that init meets only that row's
        // jar.
        std::string folder = path(std::to_string(c.line));
        std::filesystem::create_directory(folder);
        writeBytes(folder + "/" + c.jarName, jar);
        CliResult made = runCli({"init", folder + "/k.ini", "--name", "Kestrel"});
        ASSERT_EQ(made.code, 0) << made.err;
        Bytes ini;
        readFile(folder + "/k.ini", ini);
        std::string text(ini.begin(), ini.end());
        if (!c.offered) {
            EXPECT_EQ(text.find("jar ="), std::string::npos) << text;
            continue;
        }
        // The second row shows that case does not matter when the file name is matched with
        // Kestrel, while the INI keeps the file's own spelling.
        EXPECT_NE(text.find(c.offered), std::string::npos) << text;
        // The INI is built just as init wrote it. Its jar line is a bare file name, so the jar has
        // to be found beside the INI.
        CliResult built = runCli(
            {"build", folder + "/k.ini", "-o", folder + "/K.exe", "--base", STRIX_BASE_LAUNCHER});
        ASSERT_EQ(built.code, 0) << built.err;
        Bytes exe;
        readFile(folder + "/K.exe", exe);
        expectSameJar(heldJar(exe), jar);
    }
}

} // namespace
